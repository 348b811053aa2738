#include "game_session.h"

#include <algorithm>

#include "library_strategies.h"

namespace vorel::app {

const Report& GameSession::start() {
    turns_.clear();
    engine_follows_turns_ = false;
    const Report& report = engine_.new_game(options_.shape, options_.flags);
    engine_follows_turns_ = true;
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
    const bool on_the_way = engine_follows_turns_ && kept.size() >= turns_.size() &&
                            std::equal(turns_.begin(), turns_.end(), kept.begin());
    size_t next = turns_.size();
    if (!on_the_way) {
        start();
        next = 0;
    }
    for (; next < kept.size(); ++next) play(kept[next]);
    return engine_.report();
}

Proposal GameSession::propose(Strategy strategy) {
    if (strategy.library) return propose_library_guess(options_.shape, *strategy.library, turns_);
    std::vector<int32_t> played;
    played.reserve(turns_.size());
    for (const Turn& turn : turns_) played.push_back(turn.guess);
    return propose_guess(engine_, strategy, played);
}

}  // namespace vorel::app
