// The lane counting of the block evaluation of evaluation/
// (block_evaluation.cpp) on AVX2: the rounds of block_count_rounds_sse2.h
// with 32 records per register. Call only when processor_has_avx2().
// Included by block_evaluation.cpp alone, in its unnamed namespace (see
// block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/block_answer_cells.h"
#include "evaluation/block_table.h"
#include "evaluation/partial_partition.h"

namespace vorel {
namespace {

// Records a round of the AVX2 lanes takes; smaller sets go to the SSE2 lanes alone.
constexpr int32_t wide_round_records = 8 * 2 * block_lane_count;

VOREL_AVX2 inline __m256i wide_group_cells(const BlockTable& b, int32_t x, __m256i rest_x, __m256i first, int32_t at) {
    const __m256i colour_x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.column(b.positions + x) + at));
    const __m256i first_digit = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.column(0) + at));
    const __m256i rest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.rest_cell() + at));
    const __m256i not_above = _mm256_cmpeq_epi8(_mm256_subs_epu8(colour_x, rest_x), _mm256_setzero_si256());
    const __m256i total_hit = _mm256_andnot_si256(not_above, _mm256_set1_epi8(count_scale));
    const __m256i exact_hit = _mm256_cmpeq_epi8(first_digit, first);
    return _mm256_add_epi8(_mm256_add_epi8(rest, total_hit), exact_hit);
}

VOREL_AVX2 inline int32_t wide_lane_sum(__m256i lanes) {
    const __m256i s = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    return _mm_cvtsi128_si32(_mm_add_epi64(t, _mm_unpackhi_epi64(t, t)));
}

// The rounds of count_rounds_sse2 on AVX2 lanes, 32 records per register.
// The columns are aligned to 16 bytes only, so the loads are unaligned ones.
VOREL_AVX2 bool count_rounds_avx2(const BlockTable& b, int32_t x, const AnswerCells& cells, RejectionWatch& watch,
                                  LaneTotals& totals, int32_t& done, void (*ensure_rest_cells)(int32_t groups)) {
    constexpr int32_t wide = 2 * block_lane_count;
    // Eight registers of cells a round: half the counter loads and stores per record.
    constexpr int32_t wide_round_groups = 8;
    constexpr int32_t rounds_between_wide_flushes = 255 / wide_round_groups;
    constexpr int32_t round_records = wide_round_groups * wide;
    static_assert(round_records == wide_round_records);
    __m256i lanes[most_answer_cells];
    const int32_t k_count = cells.count;
    for (int32_t k = 0; k < k_count; ++k) lanes[k] = _mm256_setzero_si256();
    const __m256i rest_x = _mm256_set1_epi8(static_cast<char>(b.rest_count[x]));
    const __m256i first = _mm256_set1_epi8(static_cast<char>(x));
    int32_t since_flush = 0;
    for (const int32_t rounds = b.count / round_records; done < rounds * round_records;) {
        ensure_rest_cells((done + round_records) / block_lane_count);
        __m256i c[wide_round_groups];
#pragma GCC unroll 8
        for (int32_t j = 0; j < wide_round_groups; ++j) c[j] = wide_group_cells(b, x, rest_x, first, done + j * wide);
        for (int32_t k = 0; k < k_count; ++k) {
            const __m256i cell = _mm256_load_si256(reinterpret_cast<const __m256i*>(cells.repeated[k]));
            // Two sums, so that the comparisons do not wait on one another's addition.
            __m256i a = _mm256_cmpeq_epi8(c[0], cell), z = _mm256_cmpeq_epi8(c[1], cell);
#pragma GCC unroll 8
            for (int32_t j = 2; j < wide_round_groups; j += 2) {
                a = _mm256_add_epi8(a, _mm256_cmpeq_epi8(c[j], cell));
                z = _mm256_add_epi8(z, _mm256_cmpeq_epi8(c[j + 1], cell));
            }
            lanes[k] = _mm256_sub_epi8(lanes[k], _mm256_add_epi8(a, z));
        }
        done += round_records;
        const bool flush = ++since_flush == rounds_between_wide_flushes;
        if (flush) since_flush = 0;
        const bool check = watch.due(done);
        if (!flush && !check) continue;
        uint32_t worst = 0;
        for (int32_t k = 0; k < k_count; ++k) {
            const uint32_t v = totals.total[k] + static_cast<uint32_t>(wide_lane_sum(lanes[k]));
            if (flush) {
                totals.total[k] = v;
                lanes[k] = _mm256_setzero_si256();
            }
            worst = v > worst ? v : worst;
        }
        if (check && watch.passed(worst, done)) return true;
    }
    for (int32_t k = 0; k < k_count; ++k) totals.total[k] += static_cast<uint32_t>(wide_lane_sum(lanes[k]));
    return false;
}

}  // namespace
}  // namespace vorel

#endif
