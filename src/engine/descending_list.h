// Searching candidate_list, which holds codes from the highest down.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace vorel {

// How many of the first `count` entries exceed `code`: the place of the
// first entry at or below it, found by bisection.
inline int32_t list_entries_above(int32_t code, int32_t count) {
    int32_t low = 0, high = count;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (engine.candidate_list[mid] > code) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

// Whether `code` is among the first `count` entries.
inline bool list_holds(int32_t code, int32_t count) {
    const int32_t place = list_entries_above(code, count);
    return place < count && engine.candidate_list[place] == code;
}

}  // namespace vorel
