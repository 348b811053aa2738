// The processor's time-stamp counter, which times the kernel choice of
// evaluation/ (kernel_choice.h): a few cycles to read, and only needed where
// there is more than one large-set kernel to choose from, on AVX2 builds.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_AVX2)

#include <x86intrin.h>

#include <cstdint>

namespace vorel {

inline uint64_t time_stamp() { return __rdtsc(); }

}  // namespace vorel

#endif
