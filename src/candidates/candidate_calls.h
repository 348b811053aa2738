// Entry points of the candidate-set subsystem, called by tav1, tav2 and tav3.
#pragma once

#include <cstdint>

namespace vorel {

void setup_call(int32_t* status, int32_t a, int32_t b, int32_t c);
void filter_call(int32_t* status, int32_t guess, int32_t exact_hits, int32_t total_hits);
void navigation_call(int32_t* status, int32_t direction, int32_t scan, int32_t operation);

}  // namespace vorel
