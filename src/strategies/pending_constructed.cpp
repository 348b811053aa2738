// Placeholder until the constructed guesses and the frequency strategy land.
#include "strategies/strategy_calls.h"

namespace vorel {
void frequency_strategy(int32_t*, int32_t) {}
void opening_guess(int32_t*) {}
void last_position_guess(int32_t*) {}
}  // namespace vorel
