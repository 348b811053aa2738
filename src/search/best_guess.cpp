/*
 * Keeps a search's best guess and its ties in the shared engine state, so that they last between
 * calls. A better guess clears the ties before it is added itself.
 */
#include "search/best_guess.h"

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "engine/state_capacities.h"

namespace vorel {

void reset_best_guess() {
    engine.best_worst = engine.candidate_count + 1;
    engine.best_part_count = 0;
}

// With 10 candidates the reset stores 11, so a worst case of 10 or less means a guess was taken.
bool best_guess_taken() { return engine.best_worst <= engine.candidate_count; }

void clear_ties() {
    engine.tie_count = 0;
    engine.tie_end = 0;
}

void add_tie(int32_t record) {
    engine.current_code = record;
    if (engine.tie_end < 0 || engine.tie_end >= tie_list_capacity) return;
    if (engine.tie_count < 0 || engine.tie_count >= tie_list_capacity) return;
    engine.tie_list[engine.tie_end] = record;
    ++engine.tie_end;
    ++engine.tie_count;
}

int32_t chosen_tie(int32_t record_count) {
    // Without `randomize` no number is drawn, so the random sequence does not advance.
    if (engine.randomize == 0 || engine.tie_count <= 0) return engine.current_code;
    const int32_t entry = random_below(engine.tie_count);
    if (entry >= tie_list_capacity) return engine.current_code;
    const int32_t record = engine.tie_list[entry];
    return record >= 0 && record < record_count ? record : engine.current_code;
}

}  // namespace vorel
