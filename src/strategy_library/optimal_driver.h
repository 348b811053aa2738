// The optimal search for a whole position, with its parts shared out over
// worker threads, and the walk of the optimal tree it proved.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "strategy_library/game_codes.h"
#include "strategy_library/optimal_search.h"
#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library::detail {

struct OptimalProof {
    bool finished = false;
    bool feasible = true;      // false: no strategy finds every secret within the depth given
    int64_t total = 0;         // the least total of guesses
    int32_t first_guess = -1;  // rank
    int64_t nodes = 0;
    int64_t lower = 0, upper = 0;  // when stopped: bounds on the total proven so far (0: none)
    WalkTotals tree;               // the optimal strategy played against every secret
};

struct OptimalRun {
    int32_t threads = 1;                // at least 1
    int64_t node_limit = 0;             // per worker (0: none)
    int32_t depth = 0;                  // most guesses per secret from this position (0: no cap)
    std::atomic<bool>* stop = nullptr;  // raised from outside to end the search early
    std::function<void(int64_t settled, int64_t guesses, int64_t best_total)> on_progress = {};
    // Facts proven by an earlier run to start from (may be null), and where
    // to hand what this run proves: every `checkpoint_seconds` while it
    // runs (snapshots, each a part of the whole) and all of it at the end
    // or when stopped.
    const SolvedSets* resume = nullptr;
    std::function<void(const SolvedSets&)> checkpoint = {};
    double checkpoint_seconds = 300;
};

// The totals and the tree do not depend on the number of threads.
OptimalProof prove_optimal(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           const OptimalRun& run);

}  // namespace vorel::strategy_library::detail
