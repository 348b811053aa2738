/*
 * Scores two codes given by index, splitting each into digits and colour counts for the header's
 * inline rule.
 */
#include "engine/scoring.h"

#include "engine/code_numbering.h"
#include "engine/state_capacities.h"

namespace vorel {

Answer score_indexes(int32_t guess, int32_t code, int32_t positions, int32_t colours) {
    // Left uninitialised: split_index writes the `positions` digits and `colours` counts that
    // score reads.
    int32_t guess_digits[digit_slots], guess_tally[max_colours];
    int32_t code_digits[digit_slots], code_tally[max_colours];
    split_index(guess, positions, colours, guess_digits, guess_tally);
    split_index(code, positions, colours, code_digits, code_tally);
    return score(guess_digits, guess_tally, code_digits, code_tally, positions, colours);
}

}  // namespace vorel
