// The downward sweep: an odometer that visits every code from code_space-1
// down to 0 with its digits and colour tally at hand, without any division.
//
// The digit array has a stop digit at index `positions`. sweep_start counts that
// stop digit (value 1) in the tally, so the very first step, which borrows
// through every position into the stop digit, leaves an exact tally for the
// code whose positions all hold last_colour.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace vorel {

// D = digits, T = tally; kStep is the tally unit (1, or 16 for scaled tallies).
template <int32_t kStep = 1>
inline void sweep_start(int32_t* digits, int32_t* tally, int32_t& counter) {
    const int32_t n = engine.positions;
    for (int32_t p = 0; p < n; ++p) digits[p] = 0;
    digits[n] = 1;
    for (int32_t c = 0; c < engine.colours; ++c) tally[c] = 0;
    tally[0] = (n - 1) * kStep;
    tally[1] = kStep;  // the stop digit; with one colour this slot lies past the colours in use
    counter = engine.code_space;
}

// The odometer itself: the number that digits[low ..] spell drops by one,
// and the tally follows each digit that changes (kStep per occurrence). Digits
// and counts may be ints or the bytes of a code record. The caller guarantees
// a non-zero digit at or above `low`.
template <int32_t kStep, typename Digit, typename Count>
inline void odometer_step(Digit* digits, Count* tally, int32_t low, Digit last) {
    int32_t p = low;
    for (;;) {
        const Digit d = digits[p];
        tally[d] = static_cast<Count>(tally[d] - kStep);
        if (d != 0) {
            digits[p] = static_cast<Digit>(d - 1);
            tally[d - 1] = static_cast<Count>(tally[d - 1] + kStep);
            return;
        }
        digits[p] = last;
        tally[last] = static_cast<Count>(tally[last] + kStep);
        ++p;
    }
}

// One step: the counter drops by one and digits/tally describe code `counter`.
// The caller never steps once the counter is 0.
template <int32_t kStep = 1>
inline void sweep_step(int32_t* digits, int32_t* tally, int32_t& counter) {
    --counter;
    odometer_step<kStep>(digits, tally, 0, engine.last_colour);
}

}  // namespace vorel
