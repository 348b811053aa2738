// Pieces shared by the two forms of the feedback filter (tav2): the answer
// being applied and what the pass gathers about the survivors.
//
// A continuation call copies them into locals, works on those and writes them
// back, so that the hot loops neither reload engine state after each byte
// store nor trust scratch that another pass may have overwritten: the guess
// digits are clamped to the colours and the guess tally is recounted from them.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

struct FilterAnswer {
    int32_t positions = 0;
    int32_t colours = 0;
    int32_t guess_digit[digit_slots] = {};
    int32_t guess_tally[max_colours] = {};
    int32_t exact_hits = 0;
    int32_t total_hits = 0;
    bool test_total = false;  // false when total_hits < exact_hits: only the exact hits count

    void load();
};

struct SurvivorRecord {
    int32_t positions = 0;
    int32_t colours = 0;
    bool track_bounds = false;
    int32_t count = 0;     // candidate_count
    int32_t list_end = 0;  // next free entry of candidate_list
    int32_t cells[max_colours][max_positions] = {};
    int32_t colour_min[max_colours] = {};
    int32_t colour_max[max_colours] = {};

    void load();
    void store() const;

    // One survivor given by its digits and tally (list form, and the plain path).
    void add_code(const int32_t* digit, const int32_t* tally) {
        for (int32_t p = 0; p < positions; ++p) ++cells[digit[p]][p];
        if (!track_bounds) return;
        for (int32_t c = 0; c < colours; ++c) {
            if (tally[c] < colour_min[c]) colour_min[c] = tally[c];
            if (tally[c] > colour_max[c]) colour_max[c] = tally[c];
        }
    }
};

// Continuation calls; each returns true when the pass has reached its end.
bool filter_bitset_run(int32_t budget);
bool filter_list_run(int32_t budget);

}  // namespace vorel
