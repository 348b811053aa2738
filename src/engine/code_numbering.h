// Code numbering: the colour at position p is digit p of the index in base
// `colours`, position 0 the least significant digit.
#pragma once

#include <cstdint>

namespace vorel {

// Splits `index` into `positions` digits and counts each colour's occurrences,
// `tally_step` per occurrence (1, or 16 for the scaled tallies of the searches).
// tally[0 .. colours-1] is cleared first.
void split_index(int32_t index, int32_t positions, int32_t colours, int32_t* digits, int32_t* tally,
                 int32_t tally_step = 1);

// The inverse: index = sum of digits[p] * colours^p, accumulated from the last position down.
int32_t digits_to_index(const int32_t* digits, int32_t positions, int32_t colours);

}  // namespace vorel
