// The filter in list mode: walks the first list_length entries of
// candidate_list and compacts the survivors in place, in their order.
#include <algorithm>
#include "candidates/colour_divider.h"
#include "candidates/filter_pass.h"
#include "engine/engine_state.h"

namespace vorel {

namespace {

// Splits `code` and tests it; the digits and tally are left for the record.
// The exact hits come out of the split itself, so most misfits cost no tally.
bool consistent(int32_t code, const FilterAnswer& answer, const ColourDivider& divider, int32_t* digit,
                int32_t* tally) {
    const int32_t n = answer.positions;
    const int32_t q = answer.colours;
    int32_t exact = 0;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t rest = divider.quotient(code);
        digit[p] = code - rest * q;
        exact += digit[p] == answer.guess_digit[p];
        code = rest;
    }
    if (exact != answer.exact) return false;
    for (int32_t c = 0; c < q; ++c) tally[c] = 0;
    // The sum over colours of min(tally, guess tally), counted as the tally
    // grows: each occurrence adds one while the guess still holds as many.
    int32_t total = 0;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t c = digit[p];
        total += ++tally[c] <= answer.guess_tally[c];
    }
    return !answer.test_total || total == answer.total;
}

}  // namespace

bool filter_list_run(int32_t budget) {
    const int32_t length = std::clamp(engine.list_length, 0, candidate_list_capacity);
    int32_t next = std::clamp(engine.cursor, 0, length);
    if (budget > 0 && next < length) {
        FilterAnswer answer;
        answer.load();
        SurvivorRecord record;
        record.load();
        if (record.count > next) record.count = next;  // the compaction never overtakes the walk
        const ColourDivider divider(answer.colours);
        const int32_t end = budget < length - next ? next + budget : length;
        int32_t* list = engine.candidate_list;
        int32_t digit[digit_slots];
        int32_t tally[max_colours];
        int32_t visited = 0;
        for (; next < end; ++next) {
            const int32_t code = list[next];
            visited = code;
            // An entry outside the code space is no code of this game (a list left by an older one).
            if (code < 0 || code >= engine.code_space) continue;
            if (!consistent(code, answer, divider, digit, tally)) continue;
            list[record.count++] = code;
            record.add_code(digit, tally);
        }
        engine.current_code = visited;
        record.store();
    }
    engine.cursor = next;
    if (engine.candidate_count > next) engine.candidate_count = next;
    return next == length;
}

}  // namespace vorel
