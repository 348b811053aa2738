// Types 0 and 1: the best canonical pattern, one admissible pattern per
// continuation call, masks examined from 2^(n-1) - 1 down to 0.
//
// Type 0 evaluates over a table of its own (min(n, q) count bytes per
// record); type 1 over the candidate set directly. In list mode, where
// candidate_bits is stale, type 0 builds its table from candidate_list and
// type 1 walks the list, so both give the same pattern as in bitset mode.
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "evaluation/partition_evaluation.h"
#include "search/best_guess.h"
#include "search/canonical_pattern.h"
#include "search/code_table.h"
#include "search/guess_searches.h"
#include "search/pattern_sweep.h"
#include "search/search_preparation.h"
#include "search/search_scratch.h"
#include "search/search_session.h"
#include "vorel.h"

namespace vorel {
namespace {

int32_t pattern_colours() { return engine.positions < engine.colours ? engine.positions : engine.colours; }

void prepare(int32_t* status, int32_t type) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    int32_t offset = 0;
    if (type == VOREL_STRATEGY_PATTERNS_TABLE) {
        offset = build_candidate_table(pattern_colours());
    } else if (!game_is_well_formed()) {
        offset = -1;  // no game to search: refused like a table that does not fit
    }
    if (offset < 0) {
        close_search();
        return;
    }
    engine.cursor = top_pattern_mask(engine.positions);
    reset_best_guess();
    status[VOREL_STATUS_RESULT] = 0;
    open_search(type, offset, engine.candidate_count, engine.positions + pattern_colours());
}

PartitionOutcome evaluate(int32_t type, const CanonicalPattern& pattern) {
    if (type == VOREL_STRATEGY_PATTERNS_SWEEP)
        return evaluate_pattern_by_sweep(pattern, engine.best_worst, engine.partition_table);
    GuessPattern guess;
    pattern_from_digits(pattern.digits, engine.positions, pattern_colours(), guess);
    return evaluate_guess(guess, engine.work_area + search_session().table_offset, search_session().record_count,
                          engine.best_worst, engine.partition_table);
}

void take_if_better(int32_t mask, const PartitionOutcome& outcome) {
    if (outcome.rejected) return;
    const bool better = outcome.worst < engine.best_worst ||
                        (outcome.worst == engine.best_worst && outcome.parts >= engine.best_part_count);
    if (!better) return;
    engine.current_code = mask;
    engine.best_worst = outcome.worst;
    engine.best_part_count = outcome.parts;
}

void complete(int32_t* status) {
    // With no admissible mask nothing was taken and current_code is no mask;
    // it is reported as it stands.
    if (best_guess_taken()) {
        const CanonicalPattern best = pattern_of_mask(engine.current_code);
        engine.current_code = digits_to_index(best.digits, engine.positions, engine.colours);
    }
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = engine.current_code;
    close_search();
}

void continue_scan(int32_t* status, int32_t type) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    if (!search_continues(type) || engine.cursor < 0 || engine.cursor > top_pattern_mask(engine.positions))
        return end_without_open_search(status);
    for (;;) {
        const int32_t mask = engine.cursor;
        const CanonicalPattern pattern = pattern_of_mask(mask);
        --engine.cursor;
        if (pattern.admissible) take_if_better(mask, evaluate(type, pattern));
        if (mask == 0) break;
        if (pattern.admissible) {
            keep_search_cursor();
            return;
        }
    }
    complete(status);
}

}  // namespace

void pattern_search(int32_t* status, int32_t a, int32_t type) {
    if (a == VOREL_SEARCH_PREPARE) {
        prepare(status, type);
    } else {
        continue_scan(status, type);
    }
}

}  // namespace vorel
