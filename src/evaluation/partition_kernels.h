// The individual implementations behind evaluate_guess, for the dispatch and
// for the test that compares them.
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
// and add nothing. The vector kernels exist only where the
// target has the instruction set; call the AVX2 one only when the processor
// reports AVX2.
#pragma once

#include <cstdint>

#include "evaluation/evaluation_scratch.h"
#include "evaluation/partition_evaluation.h"

namespace vorel {

PartitionOutcome evaluate_guess_scalar(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                       int32_t reject_above, int32_t* partition);

// Tables of at most this many records go to the small-set kernel, which
// counts parts among the records' cells instead of in counter tables.
inline constexpr int32_t small_set_records = 16;
PartitionOutcome evaluate_guess_small(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                      int32_t reject_above, int32_t* partition);

#if defined(__SSE2__)
#define VOREL_HAVE_SSE2_KERNEL 1
PartitionOutcome evaluate_guess_sse2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition);
#endif

// AVX2 only on 64-bit builds: the 32-bit Windows build keeps SSE2 as its
// baseline and never needs a 32-byte aligned stack.
#if defined(__x86_64__)
#define VOREL_HAVE_AVX2_KERNEL 1
PartitionOutcome evaluate_guess_avx2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition);
bool processor_has_avx2();
#endif

// The same kernels with the caller's scratch: safe to run from several
// threads at once, each with its own. The forms above use one static scratch.
namespace reentrant {
PartitionOutcome evaluate_guess_scalar(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                       int32_t reject_above, int32_t* partition, EvaluationScratch& scratch);
PartitionOutcome evaluate_guess_small(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                      int32_t reject_above, int32_t* partition, EvaluationScratch& scratch);
#if defined(VOREL_HAVE_SSE2_KERNEL)
PartitionOutcome evaluate_guess_sse2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition, EvaluationScratch& scratch);
#endif
#if defined(VOREL_HAVE_AVX2_KERNEL)
PartitionOutcome evaluate_guess_avx2(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                     int32_t reject_above, int32_t* partition, EvaluationScratch& scratch);
#endif
}  // namespace reentrant

}  // namespace vorel
