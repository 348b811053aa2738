/*
 * Finds a heuristic's opening by the cheapest means that answers, table before single pattern
 * before full search, and keeps its rank in a slot per heuristic.
 */
#include "strategy_library/opening_cache.h"

#include <vector>

#include "strategy_library/best_opening.h"

namespace vorel::strategy_library::detail {

namespace {

int32_t settle(std::span<const ShippedOpenings> table, const GameCodes& game, const PartWeights& weights,
               Strategy strategy, int32_t threads, const WalkControl* control) {
    const int32_t shipped = shipped_opening(table, game.positions(), game.colours(), game.max_repeat(), strategy);
    // The table gives a code index, but the slots hold ranks among the admissible codes.
    if (shipped >= 0) return game.rank_of(shipped);
    // One pattern leaves nothing to compare.
    const std::vector<int32_t> patterns = pattern_openings(game);
    if (patterns.size() == 1) return patterns[0];
    return search_opening(game, weights, strategy, threads, control).best;
}

}  // namespace

// Slots are keyed by strategy alone, so one cache must serve a single game and set of weights:
// later calls get the first result whatever they pass.
int32_t OpeningCache::rank(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t threads,
                           const WalkControl* control) const {
    const auto i = static_cast<size_t>(strategy);
    // Must precede the lock, as i indexes both arrays.
    if (i >= heuristics) return -1;
    // Held for the whole search, so that a second caller waits for its result.
    const std::lock_guard hold(settling_[i]);
    // Negative means unsettled, so storing a stopped search's -1 leaves the slot open.
    if (ranks_[i] < 0) ranks_[i] = settle(shipped_, game, weights, strategy, threads, control);
    return ranks_[i];
}

}  // namespace vorel::strategy_library::detail
