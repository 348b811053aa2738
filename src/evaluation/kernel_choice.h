// The choice of the large-set kernel, shared by the engine's evaluation
// (partition_evaluation.cpp) and the one in a caller's scratch
// (guess_evaluation.cpp). Each file compiles it with its own vector paths,
// so it lives in an unnamed namespace: one copy per file, never mixed.
//
// Which kernel is fastest depends on the record length and the processor
// (the byte counters win on short records, the 32-byte windows on long
// ones, and the SSE2 kernel beats both on some machines), so the choice is
// measured, not assumed: the first evaluation of a table of more than
// small_set_records records, per record length and size class, times every
// kernel the build and the processor have on the first records of that very
// table and keeps the fastest in the scratch. Every kernel gives the same
// outcome and the same partition, so the choice changes the speed and
// nothing else. The measurement allocates nothing and starts no thread: a
// few runs of at most measured_records records each, timed by the
// processor's time-stamp counter, a few microseconds in all.
#pragma once

#include <cstdint>

#include "evaluation/kernel_scratch.h"
#include "evaluation/partition_kernels.h"

#if defined(VOREL_HAVE_AVX2)
#include <x86intrin.h>
#endif

namespace vorel {

// Tables from this many records on are a size class of their own: the fixed
// costs of a guess (clearing and summing counters) weigh less there.
inline constexpr int32_t kernel_choice_large_table = 512;

enum class LargeSetKernel : uint8_t { undecided = 0, portable, sse2, avx2, avx2_bytes };

namespace {

using KernelFunction = PartitionOutcome (*)(const GuessPattern&, const uint8_t*, int32_t, int32_t, int32_t*,
                                            KernelScratch&);

inline KernelFunction kernel_function(LargeSetKernel kernel) {
    switch (kernel) {
#if defined(VOREL_HAVE_AVX2)
        case LargeSetKernel::avx2: return evaluate_guess_avx2;
        case LargeSetKernel::avx2_bytes: return evaluate_guess_avx2_bytes;
#endif
#if defined(VOREL_HAVE_SSE2)
        case LargeSetKernel::sse2: return evaluate_guess_sse2;
#endif
        default: return evaluate_guess_scalar;
    }
}

#if defined(VOREL_HAVE_AVX2)
// Records each timed run counts: enough to run each kernel's loop at its
// pace, few enough that the whole measurement stays within microseconds.
inline constexpr int32_t measured_records = 512;

// Times each kernel on the first records of the table, without rejection so
// that every kernel does the same work, and returns the fastest. A first
// untimed run of each brings the records and the kernel into the caches; the
// least of three timed runs, taken in turn, sets a kernel's time, so a
// disturbance of one run rarely decides.
inline LargeSetKernel measure_fastest(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                      KernelScratch& scratch) {
    const LargeSetKernel kernels[] = {LargeSetKernel::avx2, LargeSetKernel::avx2_bytes, LargeSetKernel::sse2};
    constexpr int32_t kernel_count = 3;
    const int32_t sample = count < measured_records ? count : measured_records;
    int32_t partition[partition_side * partition_side];
    uint64_t least[kernel_count];
    for (int32_t k = 0; k < kernel_count; ++k) {
        kernel_function(kernels[k])(guess, records, sample, sample, partition, scratch);
        least[k] = UINT64_MAX;
    }
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t k = 0; k < kernel_count; ++k) {
            const uint64_t start = __rdtsc();
            kernel_function(kernels[k])(guess, records, sample, sample, partition, scratch);
            const uint64_t ticks = __rdtsc() - start;
            least[k] = ticks < least[k] ? ticks : least[k];
        }
    int32_t fastest = 0;
    for (int32_t k = 1; k < kernel_count; ++k) fastest = least[k] < least[fastest] ? k : fastest;
    return kernels[fastest];
}
#endif

// The kernel for a table of more than small_set_records records, measured
// on the first such table of its record length and size class.
inline LargeSetKernel large_set_kernel(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                       KernelScratch& scratch) {
    uint8_t& kept = scratch.large_set_kernel[count >= kernel_choice_large_table][guess.record_bytes & 31];
    if (kept != 0) return static_cast<LargeSetKernel>(kept);
    (void)records;
    LargeSetKernel kernel = LargeSetKernel::portable;
#if defined(VOREL_HAVE_AVX2)
    kernel = processor_has_avx2() ? measure_fastest(guess, records, count, scratch) : LargeSetKernel::sse2;
#elif defined(VOREL_HAVE_SSE2)
    kernel = LargeSetKernel::sse2;
#endif
    kept = static_cast<uint8_t>(kernel);
    return kernel;
}

inline PartitionOutcome evaluate_with_choice(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                             int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    if (count <= small_set_records) return evaluate_guess_small(guess, records, count, reject_above, partition, scratch);
    return kernel_function(large_set_kernel(guess, records, count, scratch))(guess, records, count, reject_above,
                                                                            partition, scratch);
}

}  // namespace

}  // namespace vorel
