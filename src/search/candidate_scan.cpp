// Type 2: every candidate tried as the guess, in table order, ranked by
// worst case (smaller), part count (larger), frequency score (larger); the
// guesses equal on all three are collected and one is drawn when
// `randomize` is set. The budget of a continuation call is in guesses.
#include "candidates/frequency_score.h"
#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "evaluation/partition_evaluation.h"
#include "search/best_guess.h"
#include "search/code_table.h"
#include "search/colour_classes.h"
#include "search/guess_searches.h"
#include "search/search_preparation.h"
#include "search/search_scratch.h"
#include "search/search_session.h"
#include "vorel.h"

namespace vorel {
namespace {

const uint8_t* record_at(int32_t record) {
    return engine.work_area + search_session().table_offset +
           static_cast<int64_t>(record) * search_session().record_bytes;
}

// Candidates that differ by renaming colours the set cannot tell apart share
// their partition and their frequency score (colour_classes.h). The table
// runs from the highest code down, so the highest of such a family, which
// is evaluated, comes first; the others take its outcome. Worth it on sets
// where a guess costs more than the bookkeeping.
constexpr int32_t colour_class_records = 64;
ColourClasses& colour_classes() { return search_scratch().colour_classes; }
bool& search_has_colour_classes() { return search_scratch().candidate_scan_has_colour_classes; }

// The outcomes follow the table and its padding, when there is room.
void find_colour_classes() {
    search_has_colour_classes() = false;
    const int32_t count = search_session().record_count;
    if (count < colour_class_records) return;
    const int64_t outcomes = past_table_offset();
    if (outcomes >= work_area_bytes ||
        !colour_classes().place_outcomes(engine.work_area + outcomes, work_area_bytes - outcomes))
        return;
    colour_classes().find(record_at(0), count, search_session().record_bytes);
    search_has_colour_classes() = colour_classes().any();
}

// The guess's outcome: evaluated, or its family's when the family's top came earlier.
PartitionOutcome outcome_of(const uint8_t* guess_record) {
    int32_t code = -1, top = -1;
    if (search_has_colour_classes()) {
        int32_t digits[digit_slots];
        for (int32_t p = 0; p < engine.positions; ++p) digits[p] = guess_record[p];
        colour_classes().start_block(digits);
        code = index_of_record(guess_record);
        top = colour_classes().family_top(digits[0]);
        if (top > code) {  // an earlier record
            int32_t flag = 0;
            PartitionOutcome kept = colour_classes().kept(top, flag);
            kept.rejected = kept.rejected || kept.worst > engine.best_worst;
            return kept;
        }
    }
    GuessPattern guess;
    pattern_from_record(guess_record, engine.positions, search_session().record_bytes, guess);
    const PartitionOutcome outcome =
        evaluate_guess(guess, record_at(0), search_session().record_count, engine.best_worst, engine.partition_table);
    if (top == code && top >= 0) colour_classes().keep(code, outcome, 1);
    return outcome;
}

// The lexicographic take rule; the frequency score is computed only for
// guesses that are not already worse on the first two criteria.
void try_guess(int32_t record) {
    const uint8_t* guess_record = record_at(record);
    const PartitionOutcome outcome = outcome_of(guess_record);
    if (outcome.rejected) return;
    const bool equal_worst = outcome.worst == engine.best_worst;
    if (equal_worst && outcome.parts < engine.best_part_count) return;
    const int32_t score = frequency_score(guess_record);
    const bool equal_parts = equal_worst && outcome.parts == engine.best_part_count;
    if (equal_parts && score < engine.best_score) return;
    if (!(equal_parts && score == engine.best_score)) {
        clear_ties();
        engine.best_worst = outcome.worst;
        engine.best_part_count = outcome.parts;
        engine.best_score = score;
    }
    add_tie(record);
}

void complete(int32_t* status) {
    // With no candidates nothing was taken; current_code is reported as it stands.
    if (best_guess_taken()) {
        const int32_t record = chosen_tie(search_session().record_count);
        if (record >= 0 && record < search_session().record_count)
            engine.current_code = index_of_record(record_at(record));
    }
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = engine.current_code;
    close_search();
}

void continue_scan(int32_t* status) {
    int32_t budget = status[VOREL_STATUS_RESULT];
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    const int32_t count = search_session().record_count;
    if (!search_continues(VOREL_STRATEGY_CANDIDATE_SCAN) || engine.cursor < 0 || engine.cursor > count)
        return end_without_open_search(status);
    if (budget > engine.cursor) budget = engine.cursor;
    for (; budget > 0; --budget) {
        const int32_t record = count - engine.cursor;
        --engine.cursor;
        try_guess(record);
    }
    if (engine.cursor == 0) {
        complete(status);
    } else {
        keep_search_cursor();
    }
}

}  // namespace

void candidate_scan(int32_t* status, int32_t a) {
    if (a == VOREL_SEARCH_PREPARE) {
        if (prepare_code_table_search(status, VOREL_STRATEGY_CANDIDATE_SCAN)) find_colour_classes();
    } else {
        continue_scan(status);
    }
}

}  // namespace vorel
