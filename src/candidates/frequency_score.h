// The frequency score of a code: the sum over positions p of cell_counts of
// the code's colour at p, that is how many candidates agree with the code
// position by position. Type 2 breaks ties by it, type 4 ranks by it.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/state_capacities.h"

namespace vorel {

// Colours outside the table (only from data that is no code of the game) are
// read as the last colour slot, so the sum never leaves cell_counts.
inline int32_t bounded_colour(int32_t colour) { return colour >= 0 && colour < max_colours ? colour : max_colours - 1; }

inline int32_t frequency_score(const int32_t* digits) {
    int32_t score = 0;
    for (int32_t p = 0; p < engine.positions; ++p) score += engine.cell_counts[bounded_colour(digits[p])][p];
    return score;
}

// The same from the digit bytes of a code record.
inline int32_t frequency_score(const uint8_t* record) {
    int32_t score = 0;
    for (int32_t p = 0; p < engine.positions; ++p) score += engine.cell_counts[bounded_colour(record[p])][p];
    return score;
}

}  // namespace vorel
