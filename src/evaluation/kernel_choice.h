// The choice of the large-set kernel, shared by the engine's evaluation
// (partition_evaluation_engine.cpp) and the one in a caller's scratch
// (partition_evaluation_shared.cpp). Each file compiles it with its own
// vector paths, so it lives in an unnamed namespace: one copy per file,
// never mixed.
//
// Which kernel is fastest depends on the record length and the processor
// (the byte counters win on short records, the 32-byte windows on long
// ones, and the SSE2 kernel beats both on some machines), so the choice is
// measured, not assumed: the first evaluation of a table of more than
// small_set_records records, per record length and size class, times every
// kernel the build and the processor have on the first records of that very
// table and keeps the fastest for its class (and any smaller class not yet
// measured) in the scratch. Every kernel gives the same outcome and the same
// partition, so the choice changes the speed and nothing else. The
// measurement allocates nothing and starts no thread: a few runs over at
// most long_sample records each (long_sample_beyond_cache for the largest
// classes), timed by the processor's time-stamp counter, 5 to 15
// microseconds in all (about 50 for the largest classes), once per record
// length and class.
#pragma once

#include <cstdint>

#include "evaluation/kernel_scratch.h"
#include "evaluation/partition_kernels.h"
#include "simd/time_stamp_counter.h"

namespace vorel {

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

// Size class of a table of more than small_set_records records: below 64,
// 256, 1,024, 4,096 records, and beyond.
inline int32_t size_class(int32_t count) {
    int32_t c = 0;
    for (int32_t limit = 64; c + 1 < kernel_size_classes && count >= limit; limit *= 4) ++c;
    return c;
}

#if defined(VOREL_HAVE_AVX2)
// The table size each class is judged at.
inline constexpr int32_t class_size[kernel_size_classes] = {32, 128, 512, 2048, 16384};

// The two table lengths the kernels are timed on (or the whole table, where
// it is shorter): a kernel's time is nearly a fixed cost per guess plus a
// cost per record, and the two points give both. Tables of the larger
// classes no longer fit in the first level of cache, where the kernels rank
// otherwise (on a Zen 3 the byte counters lose to the tables there and win
// beyond it), so those are timed on a longer stretch of their own records.
inline constexpr int32_t short_sample = 64;
inline constexpr int32_t long_sample = 512;
inline constexpr int32_t long_sample_beyond_cache = 4096;
inline constexpr int32_t first_class_beyond_cache = 3;
// Timed runs of each kernel at each point, taken in turn; the least counts.
inline constexpr int32_t timed_rounds = 3;

inline uint64_t ticks_of(LargeSetKernel kernel, const GuessPattern& guess, const uint8_t* records, int32_t count,
                         int32_t* partition, KernelScratch& scratch) {
    const uint64_t start = time_stamp();
    kernel_function(kernel)(guess, records, count, count, partition, scratch);
    return time_stamp() - start;
}

// Times each kernel on the first records of the table, without rejection so
// that every kernel does the same work, and keeps for each size class up to
// the table's own the kernel whose line through the two points is lowest at
// that class's size. A first untimed run of each brings the records and the
// kernel into the caches; the least of timed_rounds runs, taken in turn, sets
// each point, so a disturbance of one run rarely decides. Classes above the
// table's are measured on a table of their own size when one comes.
inline void measure_fastest(const GuessPattern& guess, const uint8_t* records, int32_t count, KernelScratch& scratch) {
    constexpr LargeSetKernel kernels[] = {LargeSetKernel::avx2, LargeSetKernel::avx2_bytes, LargeSetKernel::sse2};
    constexpr int32_t kernel_count = 3;
    const int32_t long_length = size_class(count) >= first_class_beyond_cache ? long_sample_beyond_cache : long_sample;
    const int32_t long_count = count < long_length ? count : long_length;
    const int32_t short_count = count < short_sample ? count : short_sample;
    int32_t partition[partition_side * partition_side];
    uint64_t short_ticks[kernel_count], long_ticks[kernel_count];
    for (int32_t k = 0; k < kernel_count; ++k) {
        ticks_of(kernels[k], guess, records, long_count, partition, scratch);
        short_ticks[k] = long_ticks[k] = UINT64_MAX;
    }
    for (int32_t round = 0; round < timed_rounds; ++round)
        for (int32_t k = 0; k < kernel_count; ++k) {
            const uint64_t s = ticks_of(kernels[k], guess, records, short_count, partition, scratch);
            const uint64_t l = ticks_of(kernels[k], guess, records, long_count, partition, scratch);
            short_ticks[k] = s < short_ticks[k] ? s : short_ticks[k];
            long_ticks[k] = l < long_ticks[k] ? l : long_ticks[k];
        }
    const int32_t top = size_class(count);
    for (int32_t c = 0; c <= top; ++c) {
        const double size = c == top && count < class_size[c] ? count : class_size[c];
        int32_t fastest = 0;
        double least = 0;
        for (int32_t k = 0; k < kernel_count; ++k) {
            const double rise = static_cast<double>(long_ticks[k]) - static_cast<double>(short_ticks[k]);
            const double per_record = long_count > short_count ? rise / (long_count - short_count) : 0;
            const double predicted = static_cast<double>(long_ticks[k]) + per_record * (size - long_count);
            if (k == 0 || predicted < least) {
                fastest = k;
                least = predicted;
            }
        }
        uint8_t& kept = scratch.large_set_kernel[c][guess.record_bytes & 31];
        if (kept == 0 || c == top) kept = static_cast<uint8_t>(kernels[fastest]);
    }
}
#endif

// The kernel for a table of more than small_set_records records, measured
// on the first such table of its record length and size class.
inline LargeSetKernel large_set_kernel(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                       KernelScratch& scratch) {
    uint8_t& kept = scratch.large_set_kernel[size_class(count)][guess.record_bytes & 31];
    if (kept != 0) return static_cast<LargeSetKernel>(kept);
    (void)records;
#if defined(VOREL_HAVE_AVX2)
    if (processor_has_avx2())
        measure_fastest(guess, records, count, scratch);
    else
        kept = static_cast<uint8_t>(LargeSetKernel::sse2);
#elif defined(VOREL_HAVE_SSE2)
    kept = static_cast<uint8_t>(LargeSetKernel::sse2);
#else
    kept = static_cast<uint8_t>(LargeSetKernel::portable);
#endif
    return static_cast<LargeSetKernel>(kept);
}

inline PartitionOutcome evaluate_with_choice(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                             int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    if (count <= small_set_records)
        return evaluate_guess_small(guess, records, count, reject_above, partition, scratch);
    return kernel_function(large_set_kernel(guess, records, count, scratch))(guess, records, count, reject_above,
                                                                             partition, scratch);
}

}  // namespace

}  // namespace vorel
