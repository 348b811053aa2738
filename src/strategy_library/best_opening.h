// A heuristic's first guess chosen for the whole game it then plays, not by
// its rule's one-step score: the rule looks one guess ahead, and the
// opening it likes best is often not the one after which it plays best.
// Without history every code of one repeat pattern is in one family (see
// history_symmetry.h), so the openings worth trying are one code per
// pattern: for 4 positions AAAA, AAAB, AABB, AABC and ABCD. Each is played
// against every secret, the rule choosing every later guess, and the least
// total of guesses wins; ties go to the smaller worst case, then to the
// lowest code.
#pragma once

#include <cstdint>
#include <vector>

#include "strategy_library/game_codes.h"
#include "strategy_library/partition_scores.h"
#include "strategy_library/strategy_walk.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

// The ranks of the lowest admissible code of every repeat pattern, lowest
// first: the codes the symmetry of an empty history takes as canonical.
std::vector<int32_t> pattern_openings(const GameCodes& game);

// `strategy` (a heuristic) played against every admissible code after the
// opening `rank`, on `threads` workers; it stops between choices when
// `control` says so (totals.stopped).
WalkTotals play_after_opening(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t rank,
                              int32_t threads, const WalkControl* control = nullptr);

struct OpeningTrial {
    int32_t rank = -1;
    WalkTotals totals;
};

// Whether trial `a` makes the better opening than `b` by the rule above.
bool better_opening(const OpeningTrial& a, const OpeningTrial& b);

struct OpeningSearch {
    int32_t best = -1;                 // rank of the best opening; -1 when stopped
    std::vector<OpeningTrial> trials;  // every pattern's figures, lowest code first
    bool stopped = false;              // `control` ended the search: no opening was chosen
};

// Every pattern's opening played in turn, each walk on `threads` workers.
// A stop asked for through `control` ends it between two choices. The
// control is told of no settled secrets: those of the trial walks are not
// the run's own.
OpeningSearch search_opening(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t threads,
                             const WalkControl* control = nullptr);

}  // namespace vorel::strategy_library::detail
