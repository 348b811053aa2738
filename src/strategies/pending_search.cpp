// Placeholder until the search framework lands: the random settings, the
// frequency strategy and the constructed guesses are dispatched.
#include "strategies/random_choice.h"
#include "strategies/strategy_calls.h"

namespace vorel {
void strategy_call(int32_t* status, int32_t a, int32_t type, int32_t b) {
    switch (type) {
        case 4: frequency_strategy(status, a); break;
        case 5: opening_guess(status); break;
        case 6: last_position_guess(status); break;
        case 10: random_settings(a, b); break;
        default: break;
    }
}
}  // namespace vorel
