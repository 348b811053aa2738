// tav4 type 4: propose the candidate that agrees, position by position, with
// the most candidates; ties go to the code whose repeated colours at the open
// positions come closest to the opening pattern for the present knowledge,
// then to the code visited later. One marker pass over the candidates.
#include <algorithm>

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "strategies/frequency_scan.h"
#include "strategies/knowledge_analysis.h"
#include "strategies/opening_patterns.h"
#include "strategies/strategy_calls.h"
#include "vorel.h"

namespace vorel {
namespace {

// Stands above every reachable profile distance (at most twice the colours).
constexpr int32_t distance_unset = 1000;

// The pattern profile, negated into guess_digits[0 .. open]: for each j, minus
// the number of relative colours 0 .. live-1 that fill exactly j slots of the
// opening pattern. Without a pattern every live colour fills no slot.
void prepare_pattern_profile(int32_t outcome) {
    const int32_t open = std::clamp(engine.open_positions, 0, max_positions);
    const int32_t live = std::clamp(engine.live_colours, 0, max_colours);
    int32_t slots_of[max_colours] = {};
    if (outcome != knowledge_nothing_open) {
        // No test for no_pattern: a consistent candidate set never selects it,
        // and it decodes like any byte.
        int32_t slots[max_positions];
        decode_pattern(pattern_byte(engine.live_colours, engine.open_positions, engine.repeat_cap), open, slots);
        for (int32_t i = 0; i < open; ++i) ++slots_of[slots[i]];
    }
    for (int32_t j = 0; j <= open; ++j) engine.guess_digits[j] = 0;
    for (int32_t r = 0; r < live; ++r)
        if (slots_of[r] <= open) --engine.guess_digits[slots_of[r]];
}

void prepare() {
    const int32_t positions = std::clamp(engine.positions, 0, max_positions);
    const int32_t colours = std::clamp(engine.colours, 0, max_colours);
    engine.best_score = 0;
    engine.best_distance = distance_unset;
    const int32_t outcome = analyse_knowledge();
    // Negated, so that adding a code's colour tally gives its open counts.
    for (int32_t c = 0; c < colours; ++c) engine.fixed_count[c] = -engine.fixed_count[c];
    prepare_pattern_profile(outcome);
    engine.scan_origin = 0;
    if (!engine.list_mode) {
        engine.code_digits[positions] = 1;
        if (engine.randomize) engine.scan_origin = random_below(engine.code_space);
        if (colours > 0)
            digits_of_index(static_cast<uint32_t>(engine.scan_origin), positions, colours, engine.code_digits);
    } else if (engine.randomize) {
        engine.scan_origin = random_below(engine.candidate_count);
    }
    engine.cursor = engine.scan_origin;
}

void complete(int32_t* status, int32_t code) {
    engine.current_code = code;
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = code;
}

// The range a scan runs over: code indexes, or the recorded list entries.
int32_t scan_length() {
    if (!engine.list_mode) return engine.code_space <= max_code_space ? engine.code_space : 0;
    return std::min(engine.candidate_count, candidate_list_capacity);
}

void continue_scan(int32_t* status) {
    const int32_t budget = status[VOREL_STATUS_RESULT];
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    const bool game_in_limits = engine.positions >= 1 && engine.positions <= max_positions && engine.colours >= 1 &&
                                engine.colours <= max_colours;
    const int32_t length = game_in_limits ? scan_length() : 0;
    const bool inside =
        engine.cursor >= 0 && engine.cursor < length && engine.scan_origin >= 0 && engine.scan_origin < length;
    if (!inside) {
        // Nothing to visit (an empty list), or a continuation that no
        // preparation set up: end the pass at once rather than never, with
        // the code the caller has already seen.
        complete(status, engine.code_handed_back);
        return;
    }
    FrequencyRanking ranking;
    ranking.load(engine.positions, engine.colours);
    const bool ended =
        engine.list_mode ? scan_list_entries(ranking, budget, length) : scan_bitset_codes(ranking, budget);
    ranking.store();
    if (!ended) return;
    int32_t code = ranking.best_code;
    if (engine.list_mode && code >= 0 && code < length) code = engine.candidate_list[code];
    complete(status, code);
}

}  // namespace

void frequency_strategy(int32_t* status, int32_t a) {
    if (a == VOREL_SEARCH_PREPARE) {
        prepare();
    } else {
        continue_scan(status);
    }
}

}  // namespace vorel
