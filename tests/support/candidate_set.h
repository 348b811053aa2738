// Candidate sets written straight into the engine state the way setup and
// filter passes leave them: parameters, candidate_bits, candidate_count,
// cell_counts, fixed colours, candidate_list (highest index first) and the
// lowest candidate as current_code. Lets strategies and searches be tested
// without running the candidate passes.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"

namespace vorel::testing {

// A predicate over codes, for sets chosen at run time: keep(index, digits).
using CandidateFilter = std::function<bool(int32_t index, const int32_t* digits)>;

// The parameters of a game and the sizes derived from them, in bitset mode.
inline void set_game_parameters(int32_t positions, int32_t max_repeat, int32_t colours) {
    engine.positions = positions;
    engine.max_repeat = max_repeat;
    engine.colours = colours;
    engine.last_colour = colours - 1;
    int64_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    engine.code_space = static_cast<int32_t>(space);
    engine.bitset_bytes = (engine.code_space + 7) / 8;
    engine.list_mode = 0;
}

// Rebuilds count, statistics and list from candidate_bits.
inline void recount_candidates() {
    int32_t digits[digit_slots], tally[max_colours];
    std::memset(engine.cell_counts, 0, sizeof engine.cell_counts);
    int32_t count = 0;
    for (int32_t index = engine.code_space - 1; index >= 0; --index) {
        if (!bit_test(index)) continue;
        split_index(index, engine.positions, engine.colours, digits, tally);
        for (int32_t p = 0; p < engine.positions; ++p) ++engine.cell_counts[digits[p]][p];
        if (count < candidate_list_capacity) engine.candidate_list[count] = index;
        ++count;
        engine.current_code = index;  // the lowest candidate, as a report leaves it
    }
    engine.candidate_count = count;
    engine.list_end = count < candidate_list_capacity ? count : candidate_list_capacity;
    for (int32_t p = 0; p < engine.positions; ++p) {
        int32_t seen = 0, colour = 0;
        for (int32_t c = engine.colours - 1; c >= 0; --c) {
            if (engine.cell_counts[c][p] == 0) continue;
            ++seen;
            colour = c;
        }
        engine.fixed_colour[p] = seen == 1 ? colour : (seen > 1 ? engine.colours : 0);
    }
}

// A new game whose candidates are the admissible codes that `keep` accepts;
// keep(index) or keep(index, digits).
template <class Keep>
inline void set_candidates(int32_t positions, int32_t max_repeat, int32_t colours, const Keep& keep,
                           bool list_mode = false) {
    set_game_parameters(positions, max_repeat, colours);
    std::memset(candidate_bits(), 0, static_cast<size_t>(engine.bitset_bytes));
    int32_t digits[digit_slots], tally[max_colours];
    for (int32_t index = 0; index < engine.code_space; ++index) {
        split_index(index, positions, colours, digits, tally);
        bool admissible = true;
        for (int32_t c = 0; c < colours; ++c) admissible = admissible && tally[c] <= max_repeat;
        if (!admissible) continue;
        bool kept;
        if constexpr (std::is_invocable_v<const Keep&, int32_t, const int32_t*>) {
            kept = keep(index, static_cast<const int32_t*>(digits));
        } else {
            kept = keep(index);
        }
        if (kept) bit_set(index);
    }
    recount_candidates();
    engine.list_mode = list_mode ? 1 : 0;
}

inline void set_all_admissible(int32_t positions, int32_t max_repeat, int32_t colours, bool list_mode = false) {
    set_candidates(
        positions, max_repeat, colours, [](int32_t) { return true; }, list_mode);
}

// Applies an answer by brute force, as the filter does in bitset mode.
inline void answer_candidates(int32_t guess, int32_t exact, int32_t total) {
    for (int32_t index = 0; index < engine.code_space; ++index) {
        if (!bit_test(index)) continue;
        const Answer a = score_indexes(guess, index, engine.positions, engine.colours);
        if (a.exact_hits != exact || a.total_hits != total) bit_clear(index);
    }
    recount_candidates();
}

inline void enter_list_mode() { engine.list_mode = 1; }

}  // namespace vorel::testing
