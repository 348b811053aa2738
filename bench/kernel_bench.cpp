// Partition kernels side by side: per game shape (record length), every
// kernel this build has timed in turn in the same run, on the same random
// table, every record of a prefix as the guess, no rejection. Each kernel's
// figure is its least ns per (guess, candidate) pair over the iterations
// ("<kernel>_ns"); "best_ns" is the fastest of them, "x_best" the dispatched
// evaluation's ratio to it, and "picked" the kernel the dispatch measured
// for the table (1 portable, 2 SSE2, 3 AVX2, 4 AVX2 byte counters).
//
// "avx2_stored" is the AVX2 kernel in its earlier shape, kept here as the
// reference: cells stored to memory and read back one by one, records over
// 16 bytes as a head and an overlapping tail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/kernel_choice.h"
#include "evaluation/partial_partition.h"
#include "evaluation/partition_kernels.h"
#include "search/code_table.h"
#include "simd/split_guess_pattern.h"

#if defined(VOREL_HAVE_AVX2)
#include <immintrin.h>
#endif

namespace vorel {
namespace {

using Kernel = PartitionOutcome (*)(const GuessPattern&, const uint8_t*, int32_t, int32_t, int32_t*, KernelScratch&);

#if defined(VOREL_HAVE_AVX2)
namespace stored {

#define STORED_AVX2 __attribute__((target("avx2")))

struct Pattern {
    __m256i count, digit, count_tail;
};

STORED_AVX2 Pattern wide(const GuessPattern& guess) {
    const SplitPattern split = split_guess_pattern(guess);
    return {_mm256_broadcastsi128_si256(split.count_lo), _mm256_broadcastsi128_si256(split.digit_lo),
            _mm256_broadcastsi128_si256(split.count_hi)};
}

STORED_AVX2 inline __m256i load_pair(const uint8_t* p, int32_t record_bytes) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + record_bytes)), 1);
}

template <bool kTail>
STORED_AVX2 inline __m256i pair_sums(const uint8_t* r, int32_t record_bytes, const Pattern& g) {
    __m256i bytes = _mm256_min_epu8(_mm256_xor_si256(load_pair(r, record_bytes), g.digit), g.count);
    if constexpr (kTail)
        bytes = _mm256_add_epi8(bytes, _mm256_min_epu8(load_pair(r + record_bytes - 16, record_bytes), g.count_tail));
    return _mm256_sad_epu8(bytes, _mm256_setzero_si256());
}

template <bool kTail>
STORED_AVX2 inline __m256i four_cells(const uint8_t* r, int32_t record_bytes, const Pattern& g) {
    const __m256i s0 = pair_sums<kTail>(r, record_bytes, g);
    const __m256i s1 = pair_sums<kTail>(r + 2 * record_bytes, record_bytes, g);
    return _mm256_add_epi64(_mm256_unpacklo_epi64(s0, s1), _mm256_unpackhi_epi64(s0, s1));
}

template <bool kTail>
STORED_AVX2 PartitionOutcome run(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                 int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions, record_bytes = guess.record_bytes;
    const Pattern g = wide(guess);
    PartialTables& tables = scratch.partial_tables;
    tables.clear(n, count >= 8 ? partial_table_count : 1);
    RejectionWatch watch(reject_above, count);
    const uint8_t* r = records;
    int32_t i = 0;
    alignas(32) uint32_t cells[8];
    for (; i + 8 <= count; i += 8, r += 8 * record_bytes) {
        const __m256i merged =
            _mm256_or_si256(four_cells<kTail>(r, record_bytes, g),
                            _mm256_slli_epi64(four_cells<kTail>(r + 4 * record_bytes, record_bytes, g), 32));
        _mm256_store_si256(reinterpret_cast<__m256i*>(cells), _mm256_min_epu32(merged, _mm256_set1_epi32(0xFF)));
        for (int32_t k = 0; k < 8; ++k) ++tables.cell[k & 3][cells[k]];
        if (watch.due(i + 8) && watch.check(tables, n, i + 8)) return {0, 0, true};
    }
    for (; i < count; ++i, r += record_bytes) {
        uint32_t cell = 0;
        for (int32_t p = 0; p < n; ++p) cell += r[p] != guess.bytes[p];
        for (int32_t b = n; b < record_bytes; ++b) cell += std::min(r[b], guess.bytes[b]);
        ++tables.cell[0][std::min(cell, 255u)];
    }
    return tables.finish(n, reject_above, partition);
}

PartitionOutcome kernel(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                        int32_t* partition, KernelScratch& scratch) {
    if (guess.record_bytes > 16) return run<true>(guess, records, count, reject_above, partition, scratch);
    return run<false>(guess, records, count, reject_above, partition, scratch);
}

}  // namespace stored
#endif

PartitionOutcome dispatched(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                            int32_t* partition, KernelScratch&) {
    return evaluate_guess(guess, records, count, reject_above, partition);
}

struct NamedKernel {
    const char* name;
    Kernel kernel;
};

std::vector<NamedKernel> kernels_of_build(int32_t count) {
    std::vector<NamedKernel> kernels;
    if (count <= small_set_records) kernels.push_back({"small", evaluate_guess_small});
    kernels.push_back({"scalar", evaluate_guess_scalar});
#if defined(VOREL_HAVE_SSE2)
    kernels.push_back({"sse2", evaluate_guess_sse2});
#endif
#if defined(VOREL_HAVE_AVX2)
    if (processor_has_avx2()) {
        kernels.push_back({"avx2", evaluate_guess_avx2});
        kernels.push_back({"avx2_bytes", evaluate_guess_avx2_bytes});
        kernels.push_back({"avx2_stored", stored::kernel});
    }
#endif
    kernels.push_back({"dispatched", dispatched});
    return kernels;
}

// Random codes of an n x q game with m count bytes, as a table with its padding.
const uint8_t* random_records(int32_t n, int32_t q, int32_t m, int32_t count) {
    engine.positions = n;
    engine.colours = q;
    std::mt19937 rng(7);
    uint8_t* out = engine.work_area;
    for (int32_t i = 0; i < count; ++i, out += n + m) {
        std::memset(out, 0, static_cast<size_t>(n + m));
        for (int32_t p = 0; p < n; ++p) {
            const auto colour = static_cast<uint8_t>(rng() % static_cast<uint32_t>(std::min(m, q)));
            out[p] = colour;
            out[n + colour] = static_cast<uint8_t>(out[n + colour] + count_scale);
        }
    }
    std::memset(out, 0, table_padding_bytes);
    return engine.work_area;
}

double ns_per_pair(Kernel kernel, const uint8_t* records, int32_t n, int32_t record_bytes, int32_t count,
                   int32_t guesses) {
    int32_t cells[partition_side * partition_side];
    const auto start = std::chrono::steady_clock::now();
    for (int32_t g = 0; g < guesses; ++g) {
        GuessPattern guess;
        pattern_from_record(records + static_cast<int64_t>(g % count) * record_bytes, n, record_bytes, guess);
        benchmark::DoNotOptimize(kernel(guess, records, count, count + 1, cells, evaluation_scratch().kernel));
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / (static_cast<double>(guesses) * count);
}

// About two million pairs per kernel and iteration; the scalar kernel, some
// twenty times slower, gets a tenth of the guesses.
void kernels_side_by_side(benchmark::State& state, int32_t n, int32_t q, int32_t m, int32_t count) {
    const int32_t record_bytes = n + m;
    const uint8_t* records = random_records(n, q, m, count);
    const int32_t guesses = std::max<int32_t>(1, 2'000'000 / count);
    std::memset(evaluation_scratch().kernel.large_set_kernel, 0, sizeof evaluation_scratch().kernel.large_set_kernel);
    const std::vector<NamedKernel> kernels = kernels_of_build(count);
    std::vector<double> least(kernels.size(), 1e30);
    int64_t round = 0;
    for (auto _ : state) {
        // A different kernel first in every iteration, so none always meets cold caches.
        for (size_t j = 0; j < kernels.size(); ++j) {
            const size_t k = (j + static_cast<size_t>(round)) % kernels.size();
            const bool slow = kernels[k].kernel == evaluate_guess_scalar;
            const int32_t these = slow ? std::max<int32_t>(1, guesses / 10) : guesses;
            least[k] = std::min(least[k], ns_per_pair(kernels[k].kernel, records, n, record_bytes, count, these));
        }
        ++round;
    }
    double best = 1e30, dispatched_ns = 0;
    for (size_t k = 0; k < kernels.size(); ++k) {
        state.counters[std::string(kernels[k].name) + "_ns"] = least[k];
        if (kernels[k].kernel == dispatched)
            dispatched_ns = least[k];
        else
            best = std::min(best, least[k]);
    }
    state.counters["best_ns"] = best;
    state.counters["x_best"] = dispatched_ns / best;
    state.counters["picked"] =
        count <= small_set_records ? 0 : evaluation_scratch().kernel.large_set_kernel[size_class(count)][record_bytes];
}

// Shapes by record length: the types 2 and 3 tables (m = q) of the common
// games, the type 0 table of 6x9 (m = min(n, q) = 6), a tiny game, and a
// set at the small-set limit.
BENCHMARK_CAPTURE(kernels_side_by_side, 3x4_L7, 3, 4, 4, 64)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 4x6_L10, 4, 6, 6, 1296)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 6x9_m6_L12, 6, 9, 6, 20000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 5x8_L13, 5, 8, 8, 20000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 6x9_L15, 6, 9, 9, 20000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 7x10_L17, 7, 10, 10, 20000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 8x10_L18, 8, 10, 10, 20000)->Iterations(30)->Unit(benchmark::kMillisecond);
// The same records at the size the kernel choice times them on (in the first
// level of cache), beside the 20,000 above (in the second).
BENCHMARK_CAPTURE(kernels_side_by_side, 8x10_L18_512, 8, 10, 10, 512)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 8x10_L18_large, 8, 10, 10, 100000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 8x20_L28, 8, 20, 20, 20000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels_side_by_side, 5x8_16_records, 5, 8, 8, 16)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel
