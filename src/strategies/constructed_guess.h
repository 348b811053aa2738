// What the constructed guesses (opening and last-position) share: picking the
// n-th still available choice, and handing the finished guess back.
#pragma once

#include <cstdint>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "vorel.h"

namespace vorel {

// The index of the (rank+1)-th entry among 0 .. count-1 that `available`
// accepts, or -1 when there are not that many (which a consistent analysis
// never lets happen).
template <typename Available>
int32_t nth_available(int32_t count, int32_t rank, Available available) {
    for (int32_t i = 0; i < count; ++i) {
        if (!available(i)) continue;
        if (rank == 0) return i;
        --rank;
    }
    return -1;
}

// The guess's index becomes current_code and word 1; word 0 the candidate
// count. A game beyond the limits wraps the index instead of overflowing (code_numbering.h).
inline void hand_back_guess(int32_t* status, const int32_t* digits, int32_t positions) {
    engine.current_code = digits_to_index(digits, positions, engine.colours);
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = engine.current_code;
}

}  // namespace vorel
