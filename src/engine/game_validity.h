// The limits a game must keep so that every pass stays inside the static state.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

// colours^positions, or -1 when it exceeds max_code_space (computed in 64 bits,
// stopping early, so no intermediate value can overflow).
inline int32_t bounded_code_space(int32_t positions, int32_t colours) {
    int64_t space = 1;
    for (int32_t p = 0; p < positions; ++p) {
        space *= colours;
        if (space > max_code_space) return -1;
    }
    return static_cast<int32_t>(space);
}

// 1..8 positions, 1..20 colours, a repeat limit of 0 or more, and a code space
// whose bitset fits in work_area.
inline bool game_within_limits(int32_t positions, int32_t max_repeat, int32_t colours) {
    if (positions < 1 || positions > max_positions) return false;
    if (colours < 1 || colours > max_colours) return false;
    if (max_repeat < 0) return false;
    return bounded_code_space(positions, colours) > 0;
}

}  // namespace vorel
