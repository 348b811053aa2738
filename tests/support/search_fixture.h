// Candidate sets for the guess-search tests, written straight into the engine
// state the way setup and filter passes leave it: parameters, candidate_bits,
// candidate_count, cell_counts and candidate_list (highest index first).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"

namespace vorel::testing {

inline void fixture_parameters(int32_t positions, int32_t max_repeat, int32_t colours) {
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
inline void fixture_recount() {
    int32_t digits[digit_slots], tally[max_colours];
    std::memset(engine.cell_counts, 0, sizeof engine.cell_counts);
    int32_t count = 0;
    for (int32_t index = engine.code_space - 1; index >= 0; --index) {
        if (!bit_test(index)) continue;
        split_index(index, engine.positions, engine.colours, digits, tally);
        for (int32_t p = 0; p < engine.positions; ++p) ++engine.cell_counts[digits[p]][p];
        if (count < candidate_list_capacity) engine.candidate_list[count] = index;
        ++count;
    }
    engine.candidate_count = count;
    engine.list_end = count < candidate_list_capacity ? count : candidate_list_capacity;
}

// A new game whose candidates are the admissible codes that `keep` accepts.
inline void fixture_game(int32_t positions, int32_t max_repeat, int32_t colours,
                         const std::function<bool(int32_t)>& keep = [](int32_t) { return true; }) {
    fixture_parameters(positions, max_repeat, colours);
    std::memset(candidate_bits(), 0, static_cast<size_t>(engine.bitset_bytes));
    int32_t digits[digit_slots], tally[max_colours];
    for (int32_t index = 0; index < engine.code_space; ++index) {
        split_index(index, positions, colours, digits, tally);
        bool admissible = true;
        for (int32_t c = 0; c < colours; ++c) admissible = admissible && tally[c] <= max_repeat;
        if (admissible && keep(index)) bit_set(index);
    }
    fixture_recount();
}

// Applies an answer by brute force, as the filter does in bitset mode.
inline void fixture_answer(int32_t guess, int32_t exact, int32_t total) {
    for (int32_t index = 0; index < engine.code_space; ++index) {
        if (!bit_test(index)) continue;
        const Answer a = score_indexes(guess, index, engine.positions, engine.colours);
        if (a.exact != exact || a.total != total) bit_clear(index);
    }
    fixture_recount();
}

inline void fixture_enter_list_mode() { engine.list_mode = 1; }

}  // namespace vorel::testing
