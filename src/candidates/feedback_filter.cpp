// The feedback filter (tav2): a counted pass that removes every candidate
// that would have given another answer to the guess. The start call fixes the
// answer and resets the statistics; continuation calls work in bitset mode
// (filter_bitset.cpp) or list mode (filter_list.cpp); the call that reaches the
// end, and any call after it, writes the status report.
#include <algorithm>
#include "candidates/candidate_calls.h"
#include "candidates/candidate_statistics.h"
#include "candidates/filter_pass.h"
#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "vorel.h"

namespace vorel {

namespace {

// The guess's digits: its index taken modulo code_space, a negative one too.
void store_guess(int32_t guess) {
    const int32_t n = engine.positions;
    const int32_t q = engine.colours;
    int32_t index = 0;
    if (engine.code_space > 0) {
        index = guess % engine.code_space;
        if (index < 0) index += engine.code_space;
    }
    for (int32_t c = 0; c < q; ++c) engine.guess_tally[c] = 0;
    for (int32_t p = 0; p < n; ++p) {
        engine.guess_digits[p] = index % q;
        ++engine.guess_tally[engine.guess_digits[p]];
        index /= q;
    }
}

void start_filter(int32_t guess, int32_t exact_hits, int32_t total_hits) {
    const int32_t n = engine.positions;
    for (int32_t c = engine.colours - 1; c >= 0; --c) {
        engine.colour_min[c] = n;
        engine.colour_max[c] = 0;
        for (int32_t p = n - 1; p >= 0; --p) engine.cell_counts[c][p] = 0;
    }
    engine.answer_exact_hits = exact_hits;
    engine.answer_total_hits = total_hits;
    store_guess(guess);
    if (engine.list_mode == 0) {
        sweep_start(engine.code_digits, engine.colour_tally, engine.cursor);
        engine.candidate_count = 0;
        engine.list_end = 0;
        engine.list_holds_every_candidate = 0;  // the list is rebuilt from its first entry
    } else {
        engine.cursor = 0;
        engine.list_length = std::clamp(engine.candidate_count, 0, candidate_list_capacity);
        engine.candidate_count = 0;
    }
    engine.filter_pass_intact = 1;
    engine.filter_cursor = engine.cursor;
}

// A continuation with no start call, or after another pass moved the cursor,
// appends to the list from wherever it stands: that list is no record of the
// candidates, so list mode stays closed until a whole pass has run.
bool pass_still_intact() {
    if (engine.filter_pass_intact != 0 && engine.cursor == engine.filter_cursor) return true;
    engine.filter_pass_intact = 0;
    engine.list_holds_every_candidate = 0;
    return false;
}

}  // namespace

void FilterAnswer::load() {
    positions = engine.positions;
    colours = engine.colours;
    for (int32_t c = 0; c < colours; ++c) guess_tally[c] = 0;
    for (int32_t p = 0; p < positions; ++p) {
        const int32_t d = engine.guess_digits[p];
        guess_digit[p] = d >= 0 && d < colours ? d : 0;
        ++guess_tally[guess_digit[p]];
    }
    exact_hits = engine.answer_exact_hits;
    total_hits = engine.answer_total_hits;
    test_total = !(exact_hits > total_hits);
}

void SurvivorRecord::load() {
    positions = engine.positions;
    colours = engine.colours;
    track_bounds = engine.track_colour_bounds != 0;
    count = engine.candidate_count < 0 ? 0 : engine.candidate_count;
    list_end = std::clamp(engine.list_end, 0, candidate_list_capacity);
    for (int32_t c = 0; c < colours; ++c) {
        colour_min[c] = engine.colour_min[c];
        colour_max[c] = engine.colour_max[c];
        for (int32_t p = 0; p < positions; ++p) cells[c][p] = engine.cell_counts[c][p];
    }
}

void SurvivorRecord::store() const {
    engine.candidate_count = count;
    engine.list_end = list_end;
    for (int32_t c = 0; c < colours; ++c) {
        engine.colour_min[c] = colour_min[c];
        engine.colour_max[c] = colour_max[c];
        for (int32_t p = 0; p < positions; ++p) engine.cell_counts[c][p] = cells[c][p];
    }
}

void filter_call(int32_t* status, int32_t guess, int32_t exact_hits, int32_t total_hits) {
    const int32_t budget = status[VOREL_STATUS_RESULT];
    if (budget == 0) {
        start_filter(guess, exact_hits, total_hits);
        return;
    }
    const bool intact = pass_still_intact();
    const bool complete = engine.list_mode == 0 ? filter_bitset_run(budget) : filter_list_run(budget);
    engine.filter_cursor = engine.cursor;
    if (!complete) return;
    if (engine.list_mode != 0 && engine.candidate_count > 0)
        engine.current_code = engine.candidate_list[engine.candidate_count - 1];
    if (engine.list_mode == 0 && intact)
        engine.list_holds_every_candidate = engine.candidate_count <= candidate_list_capacity;
    report_status(status);
}

}  // namespace vorel
