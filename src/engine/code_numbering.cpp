/*
 * Splits an index into digits, then tallies colours by reading those digits back.
 */
#include "engine/code_numbering.h"

namespace vorel {

void split_index(int32_t index, int32_t positions, int32_t colours, int32_t* digits, int32_t* tally,
                 int32_t tally_step) {
    for (int32_t c = 0; c < colours; ++c) tally[c] = 0;
    index_to_digits(index, positions, colours, digits);
    // Index 7, 2 positions, 3 colours: digits 1, 2 give tally 0, 1, 1.
    for (int32_t p = 0; p < positions; ++p) tally[digits[p]] += tally_step;
}

}  // namespace vorel
