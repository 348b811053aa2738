// Entry points of the guess-selection subsystem.
#pragma once

#include <cstdint>

namespace vorel {

// tav4: dispatches on `type`; unknown types return at once and touch nothing.
void strategy_call(int32_t* status, int32_t a, int32_t type, int32_t b);

// Type 4, the frequency strategy: a == 0 prepares, otherwise continues.
void frequency_strategy(int32_t* status, int32_t a);
// Type 5, the opening guess, and type 6, the last-position guess (one call each).
void opening_guess(int32_t* status);
void last_position_guess(int32_t* status);

}  // namespace vorel
