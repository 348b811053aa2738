// The optimal search for a whole position, with its parts shared out over
// worker threads, and the walk of the optimal tree it proved.
#pragma once

#include <cstdint>
#include <span>

#include "strategy_library/game_codes.h"
#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library::detail {

struct OptimalProof {
    bool finished = false;
    int64_t total = 0;         // the least total of guesses
    int32_t first_guess = -1;  // rank
    int64_t nodes = 0;
    WalkTotals tree;  // the optimal strategy played against every secret
};

// `threads` at least 1; `node_limit` per worker (0: none).
OptimalProof prove_optimal(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           int32_t threads, int64_t node_limit);

}  // namespace vorel::strategy_library::detail
