// tav4: one entry point for every guess strategy, chosen by its type.
#include "search/guess_searches.h"
#include "engine/random_choice.h"
#include "strategies/strategy_calls.h"
#include "vorel.h"

namespace vorel {

void strategy_call(int32_t* status, int32_t a, int32_t type, int32_t b) {
    switch (type) {
        case VOREL_STRATEGY_PATTERNS_TABLE:
        case VOREL_STRATEGY_PATTERNS_SWEEP: pattern_search(status, a, type); break;
        case VOREL_STRATEGY_CANDIDATE_SCAN: candidate_scan(status, a); break;
        case VOREL_STRATEGY_CODE_SPACE_SCAN: code_space_scan(status, a); break;
        case VOREL_STRATEGY_FREQUENCY: frequency_strategy(status, a); break;
        case VOREL_STRATEGY_OPENING: opening_guess(status); break;
        case VOREL_STRATEGY_LAST_POSITION: last_position_guess(status); break;
        case VOREL_STRATEGY_RANDOM_SETTINGS: random_settings(a, b); break;
        default: break;  // unknown types touch nothing, not even word 0
    }
}

}  // namespace vorel
