// Placeholder until the candidate-set subsystem lands.
#include "candidates/candidate_calls.h"

namespace vorel {
void setup_call(int32_t*, int32_t, int32_t, int32_t) {}
void filter_call(int32_t*, int32_t, int32_t, int32_t) {}
void navigation_call(int32_t*, int32_t, int32_t, int32_t) {}
}  // namespace vorel
