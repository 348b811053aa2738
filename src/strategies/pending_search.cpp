// Placeholder until the search framework lands: only the random settings work.
#include "strategies/random_choice.h"
#include "strategies/strategy_calls.h"

namespace vorel {
void strategy_call(int32_t*, int32_t a, int32_t type, int32_t b) {
    if (type == 10) random_settings(a, b);
}
}  // namespace vorel
