// The frequency score of a code: the number of (candidate, position) pairs in
// which the candidate holds the same colour as the code, that is the sum over
// positions p of cell_counts[colour at p][p].
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace vorel {

// digits[0 .. positions-1] must be colours below max_colours; positions at most max_positions.
inline int32_t frequency_score(const int32_t* digits, int32_t positions) {
    int32_t score = 0;
    for (int32_t p = 0; p < positions; ++p) score += engine.cell_counts[digits[p]][p];
    return score;
}

}  // namespace vorel
