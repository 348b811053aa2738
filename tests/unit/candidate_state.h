// Puts the engine into the state a finished setup or filter pass leaves:
// parameters, candidate bitset and list, counts, cell counts and fixed colours,
// for a candidate set given by a predicate. Lets the strategies be tested
// without running the candidate passes.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"

namespace vorel::testing {

// keep(index, digits) decides, for each admissible code, whether it is a candidate.
using CandidateFilter = std::function<bool(int32_t index, const int32_t* digits)>;

inline void set_candidates(int32_t positions, int32_t max_repeat, int32_t colours, const CandidateFilter& keep,
                           bool list_mode = false) {
    engine.positions = positions;
    engine.colours = colours;
    engine.max_repeat = max_repeat;
    engine.last_colour = colours - 1;
    int32_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    engine.code_space = space;
    engine.bitset_bytes = (space + 7) / 8;
    std::memset(engine.work_area, 0, static_cast<size_t>(engine.bitset_bytes));
    std::memset(engine.cell_counts, 0, sizeof engine.cell_counts);
    engine.candidate_count = 0;
    engine.list_end = 0;
    for (int32_t index = space - 1; index >= 0; --index) {
        int32_t digits[digit_slots], tally[max_colours];
        split_index(index, positions, colours, digits, tally);
        bool admissible = true;
        for (int32_t c = 0; c < colours; ++c) admissible = admissible && tally[c] <= max_repeat;
        if (!admissible || !keep(index, digits)) continue;
        candidate_bits()[index >> 3] = static_cast<uint8_t>(candidate_bits()[index >> 3] | (1u << (index & 7)));
        if (engine.list_end < candidate_list_capacity) engine.candidate_list[engine.list_end++] = index;
        for (int32_t p = 0; p < positions; ++p) ++engine.cell_counts[digits[p]][p];
        ++engine.candidate_count;
        engine.current_code = index;  // the lowest candidate, as a report leaves it
    }
    for (int32_t p = 0; p < positions; ++p) {
        int32_t seen = 0, colour = 0;
        for (int32_t c = colours - 1; c >= 0; --c) {
            if (engine.cell_counts[c][p] == 0) continue;
            ++seen;
            colour = c;
        }
        engine.fixed_colour[p] = seen == 1 ? colour : (seen > 1 ? colours : 0);
    }
    engine.list_mode = list_mode ? 1 : 0;
}

inline void set_all_admissible(int32_t positions, int32_t max_repeat, int32_t colours, bool list_mode = false) {
    set_candidates(positions, max_repeat, colours, [](int32_t, const int32_t*) { return true; }, list_mode);
}

}  // namespace vorel::testing
