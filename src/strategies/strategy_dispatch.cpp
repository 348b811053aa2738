// tav4: one entry point for every guess strategy, chosen by its type.
#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "search/guess_searches.h"
#include "search/search_scratch.h"
#include "strategies/strategy_calls.h"
#include "vorel.h"

namespace vorel {
namespace {

bool is_search(int32_t type) { return type >= VOREL_STRATEGY_PATTERNS_TABLE && type <= VOREL_STRATEGY_FREQUENCY; }

// Whether the call just made wrote a guess into word 1: every search
// continuation and constructed guess that does not leave word 0 at -1. A
// search preparation writes word 0 only.
bool handed_back_a_code(const int32_t* status, int32_t a, int32_t type) {
    if (status[VOREL_STATUS_RESULT] == VOREL_PENDING) return false;
    if (is_search(type)) return a != VOREL_SEARCH_PREPARE;
    return type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION;
}

// A search that takes no guess reports the code it started from, and
// current_code keeps its value until the first guess is taken. Types 0-3
// start from the code last handed back, so that they report a code the
// caller has seen even when a move or a pass was left unfinished. Type 4
// keeps what a code-space lap left unfinished just before had taken (over
// an empty set, every admissible code the lap met): that is a code, where
// a move's place or another scan's record number would not be.
int32_t search_start_code(int32_t type) {
    const bool after_unfinished_lap =
        type == VOREL_STRATEGY_FREQUENCY && search_continues(VOREL_STRATEGY_CODE_SPACE_SCAN);
    return after_unfinished_lap ? engine.current_code : engine.code_handed_back;
}

}  // namespace

void strategy_call(int32_t* status, int32_t a, int32_t type, int32_t b) {
    if (type == VOREL_STRATEGY_RANDOM_SETTINGS) return random_settings(a, b);  // reads no status block
    if (!status) return;
    if (is_search(type) && a == VOREL_SEARCH_PREPARE) engine.current_code = search_start_code(type);
    switch (type) {
        case VOREL_STRATEGY_PATTERNS_TABLE:
        case VOREL_STRATEGY_PATTERNS_SWEEP: pattern_search(status, a, type); break;
        case VOREL_STRATEGY_CANDIDATE_SCAN: candidate_scan(status, a); break;
        case VOREL_STRATEGY_CODE_SPACE_SCAN: code_space_scan(status, a); break;
        case VOREL_STRATEGY_FREQUENCY: frequency_strategy(status, a); break;
        case VOREL_STRATEGY_OPENING: opening_guess(status); break;
        case VOREL_STRATEGY_LAST_POSITION: last_position_guess(status); break;
        default: return;  // unknown types touch nothing, not even word 0
    }
    if (handed_back_a_code(status, a, type)) engine.code_handed_back = status[VOREL_STATUS_CODE];
}

}  // namespace vorel
