#include "candidates/candidate_statistics.h"

#include "candidates/admissible_count.h"
#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "vorel.h"

namespace vorel {

namespace {

// The fewest times a colour occurs in an admissible code: the other colours
// cover at most (q-1) k positions. Worked in 64 bits; a negative max_repeat
// (outside the game limits) would otherwise push it past the positions.
int32_t fewest_occurrences(int32_t n, int32_t k, int32_t q) {
    const int64_t low = n - static_cast<int64_t>(q - 1) * k;
    if (low < 0) return 0;
    return low > n ? n : static_cast<int32_t>(low);
}

// The colour every candidate has at `position`, `colours` when they differ, 0 when there is none.
int32_t fixed_colour_at(int32_t position) {
    int32_t seen = 0;
    int32_t colour = 0;
    for (int32_t c = engine.colours - 1; c >= 0; --c) {
        if (engine.cell_counts[c][position] == 0) continue;
        ++seen;
        colour = c;
    }
    if (seen == 0) return 0;
    return seen == 1 ? colour : engine.colours;
}

}  // namespace

void finish_setup(int32_t* status) {
    const int32_t n = engine.positions;
    const int32_t k = engine.max_repeat;
    const int32_t q = engine.colours;
    const bool playable = n >= 1 && q >= 1;  // a refused game has neither
    engine.candidate_count = playable ? count_admissible(n, k, q) : 0;
    const int32_t per_cell = playable ? engine.candidate_count / q : 0;
    const int32_t low = fewest_occurrences(n, k, q);
    for (int32_t c = q - 1; c >= 0; --c) {
        engine.colour_min[c] = low;
        engine.colour_max[c] = k;
        for (int32_t p = n - 1; p >= 0; --p) engine.cell_counts[c][p] = per_cell;
    }
    report_status(status);
}

void report_status(int32_t* status) {
    const int32_t n = engine.positions;
    const int32_t q = engine.colours;
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = engine.current_code;
    engine.code_handed_back = engine.current_code;
    for (int32_t p = n - 1; p >= 0; --p) {
        const int32_t v = fixed_colour_at(p);
        status[VOREL_STATUS_FIXED_COLOUR + p] = v;
        engine.fixed_colour[p] = v;
    }
    for (int32_t c = 0; c < q; ++c) {
        status[VOREL_STATUS_COLOUR_MIN + c] = engine.colour_min[c];
        status[VOREL_STATUS_COLOUR_MAX + c] = engine.colour_max[c];
    }
    for (int32_t p = 0; p < n; ++p)
        for (int32_t c = 0; c < q; ++c) status[VOREL_STATUS_CELL(p, c)] = engine.cell_counts[c][p];
}

}  // namespace vorel
