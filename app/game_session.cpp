#include "game_session.h"

namespace vorel::app {

bool strategy_allows_list_mode(Strategy strategy) {
    return strategy.type != VOREL_STRATEGY_PATTERNS_TABLE && strategy.type != VOREL_STRATEGY_PATTERNS_SWEEP;
}

const Report& GameSession::start() {
    turns_.clear();
    return engine_.new_game(options_.shape, options_.flags);
}

const Report& GameSession::apply(Turn turn) {
    engine_.apply_answer(turn.guess, turn.answer);
    if (options_.use_list_mode && !engine_.list_mode() && engine_.list_mode_allowed()) engine_.enter_list_mode();
    return engine_.report();
}

const Report& GameSession::play(Turn turn) {
    turns_.push_back(turn);
    return apply(turn);
}

bool GameSession::undo() {
    if (turns_.empty()) return false;
    std::vector<Turn> earlier(turns_.begin(), turns_.end() - 1);
    replay(earlier);
    return true;
}

const Report& GameSession::replay(const std::vector<Turn>& turns) {
    const std::vector<Turn> kept = turns;  // may be turns_ itself, which start() clears
    start();
    for (const Turn& turn : kept) play(turn);
    return engine_.report();
}

Proposal GameSession::propose(Strategy strategy) {
    std::vector<int32_t> played;
    played.reserve(turns_.size());
    for (const Turn& turn : turns_) played.push_back(turn.guess);
    return propose_guess(engine_, strategy, played);
}

}  // namespace vorel::app
