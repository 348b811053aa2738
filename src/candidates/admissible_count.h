// Closed count of the admissible codes (no colour more than k times).
#pragma once

#include <cstdint>

namespace vorel {

// x! for x >= 1; 1 for x <= 1.
int32_t factorial(int32_t x);

// Number of codes of n positions over q colours with no colour more than k
// times. Uses code_digits, colour_tally and guess_digits as working storage.
int32_t count_admissible(int32_t n, int32_t k, int32_t q);

}  // namespace vorel
