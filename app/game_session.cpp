#include "game_session.h"

#include <algorithm>

#include "guess_tree.h"
#include "library_strategies.h"
#include "replay_order.h"

namespace vorel::app {
namespace {

// The build pass costs a visit of every code by the code sweep, and by the
// subset sweep one family of q^(n-k) codes for each k + 1 of the n positions
// (none without a repeat limit, when only the fill pass is left).
bool subset_sweep_is_cheaper(const GameShape& shape) {
    const int32_t n = shape.positions;
    const int32_t k = shape.max_repeat;
    if (k >= n) return true;
    int64_t families = 1;
    for (int32_t i = 0; i < k + 1; ++i) families = families * (n - i) / (i + 1);
    int64_t family = 1;
    for (int32_t i = 0; i < n - k; ++i) family *= shape.colours;
    return families * family < shape.code_space();
}

}  // namespace

const Report& GameSession::start() { return start_with(options_.flags); }

const Report& GameSession::start_with(SetupFlags flags) {
    turns_.clear();
    engine_follows_turns_ = false;
    const Report& report = engine_.new_game(options_.shape, flags);
    engine_follows_turns_ = true;
    started_ = true;
    return report;
}

const Report& GameSession::apply(Turn turn) {
    engine_.apply_answer(turn.guess, turn.answer);
    if (!engine_.list_mode() && engine_.list_mode_allowed()) engine_.enter_list_mode();
    return engine_.report();
}

const Report& GameSession::play(Turn turn) {
    engine_follows_turns_ = false;
    turns_.push_back(turn);
    const Report& report = apply(turn);
    engine_follows_turns_ = true;
    return report;
}

bool GameSession::undo() {
    if (turns_.empty()) return false;
    std::vector<Turn> earlier(turns_.begin(), turns_.end() - 1);
    replay(earlier);
    return true;
}

const Report& GameSession::replay(const std::vector<Turn>& turns) {
    const std::vector<Turn> kept = turns;  // may be turns_ itself, which start() clears
    // A guess search leaves the candidates as they were, so when the game
    // played so far leads to the one asked for, only the turns past it are
    // applied (a decision-tree walk goes down one answer at a time).
    const bool on_the_way =
        engine_follows_turns_ && kept.size() >= turns_.size() && std::equal(turns_.begin(), turns_.end(), kept.begin());
    size_t next = turns_.size();
    if (!on_the_way) {
        SetupFlags flags = options_.flags;
        if (started_ && options_.replays_build_cheapest) flags.subset_sweep = subset_sweep_is_cheaper(options_.shape);
        start_with(flags);
        next = 0;
    }
    apply_in_cheapest_order(std::span(kept).subspan(next));
    return engine_.report();
}

void GameSession::apply_in_cheapest_order(std::span<const Turn> more) {
    if (more.size() == 1) play(more.front());
    if (more.size() <= 1) return;
    if (!part_sizes_) part_sizes_ = std::make_shared<const AnswerPartSizes>(options_.shape);
    engine_follows_turns_ = false;
    turns_.insert(turns_.end(), more.begin(), more.end());
    for (const Turn& turn : cheapest_filter_order(*part_sizes_, more)) apply(turn);
    engine_follows_turns_ = true;
}

Proposal GameSession::propose(Strategy strategy) {
    // A tree that offers a guess played before would not end the game.
    const auto played_before = [this](int32_t code) {
        return std::any_of(turns_.begin(), turns_.end(), [code](const Turn& turn) { return turn.guess == code; });
    };
    if (options_.tree)
        if (const auto guess = options_.tree->guess(turns_); guess && !played_before(*guess))
            return {*guess, -1, "the tree file"};
    if (strategy.is_auto()) {
        if (!auto_advisor_) auto_advisor_ = std::make_shared<AutoAdvisor>(options_.shape);
        if (auto proposal = auto_advisor_->propose(turns_)) return *proposal;
    }
    if (strategy.library) {
        if (!advisor_ || advisor_->strategy() != *strategy.library)
            advisor_ = std::make_shared<LibraryAdvisor>(options_.shape, *strategy.library, options_.guess_limit);
        return propose_library_guess(*advisor_, turns_);
    }
    std::vector<int32_t> played;
    played.reserve(turns_.size());
    for (const Turn& turn : turns_) played.push_back(turn.guess);
    return propose_guess(engine_, strategy, played);
}

}  // namespace vorel::app
