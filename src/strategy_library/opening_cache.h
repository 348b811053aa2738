// The openings of one game's heuristics, each settled once, on first use:
// taken from the shipped table when the game is there, otherwise found by
// playing every pattern's opening (best_opening.h). Whichever thread asks
// first finds it while any other asking thread waits, so one Game serves
// several threads at once, as the library promises. A search that was
// stopped settles nothing: the next caller searches again.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "strategy_library/game_codes.h"
#include "strategy_library/partition_scores.h"
#include "strategy_library/shipped_openings.h"
#include "strategy_library/strategy_walk.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

class OpeningCache {
public:
    // The openings of the games in `shipped` are taken from there.
    explicit OpeningCache(std::span<const ShippedOpenings> shipped = shipped_openings()) : shipped_(shipped) {}

    // The rank of heuristic `strategy`'s opening; found on `threads` workers
    // when it is neither shipped nor found before. -1 when `control` stopped
    // the search (or for a strategy that is no heuristic).
    int32_t rank(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t threads,
                 const WalkControl* control = nullptr) const;

private:
    static constexpr int32_t heuristics = 3;
    std::span<const ShippedOpenings> shipped_;
    mutable std::mutex settling_[heuristics];
    mutable int32_t ranks_[heuristics] = {-1, -1, -1};
};

}  // namespace vorel::strategy_library::detail
