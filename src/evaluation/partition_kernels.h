// The individual implementations behind evaluate_guess, for the dispatch and
// for the test that compares them. Each works in the scratch it is given, so
// callers with a scratch each may evaluate from several threads at once.
//
// The vector kernels compute a record's cell in three byte operations. The
// guess is held as two patterns: X, its digits at the digit bytes and 0
// elsewhere, and M, 16 x its counts at the count bytes and 1 at the digit
// bytes. min_epu8(record XOR X, M) is then, at a count byte, the smaller of
// the two counts, and at a digit byte 0 where the colours agree and 1 where
// they differ; sad_epu8 adds it up to 16 x total + (n - exact). That index
// names the same answers as 16 x total + exact with the columns of each row
// mirrored, so the kernels count under it and turn the columns back at the
// end (partial_partition.h). Bytes past the record meet 0 in both patterns
// and add nothing. The vector kernels (in simd/) exist only where the build
// compiles their paths (simd/vector_paths.h); call the AVX2 ones only when
// the processor reports AVX2. Which one a table gets is measured
// (kernel_choice.h).
#pragma once

#include <cstdint>

#include "evaluation/kernel_scratch.h"
#include "evaluation/partition_evaluation.h"
#include "simd/vector_paths.h"

namespace vorel {

PartitionOutcome evaluate_guess_scalar(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                       int32_t reject_above, int32_t* partition, KernelScratch& scratch);

// Tables of at most this many records go to the small-set kernel, which
// counts parts among the records' cells instead of in counter tables.
inline constexpr int32_t small_set_records = 16;
PartitionOutcome evaluate_guess_small(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                      int32_t reject_above, int32_t* partition, KernelScratch& scratch);

#if defined(VOREL_HAVE_SSE2)
PartitionOutcome evaluate_guess_sse2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition, KernelScratch& scratch);
#endif

#if defined(VOREL_HAVE_AVX2)
PartitionOutcome evaluate_guess_avx2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition, KernelScratch& scratch);
// The byte-counter kernel (simd/partition_kernel_avx2_bytes.cpp): the same
// counts, counted in vector byte lanes instead of a table in memory.
PartitionOutcome evaluate_guess_avx2_bytes(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                           int32_t reject_above, int32_t* partition, KernelScratch& scratch);
bool processor_has_avx2();
#endif

}  // namespace vorel
