// The lane counting of the block evaluation of evaluation/
// (block_evaluation.cpp) on SSE2: byte counters per answer cell in vector
// lanes, 16 records per register, the cells compared with each answer cell.
// Included by block_evaluation.cpp alone, in its unnamed namespace (see
// block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

// WebAssembly counts in block_count_rounds_wasm.h instead.
#if defined(VOREL_HAVE_SSE2) && !defined(VOREL_HAVE_WASM_SIMD)

#include <emmintrin.h>

#include <cstdint>

#include "evaluation/block_answer_cells.h"
#include "evaluation/block_table.h"
#include "evaluation/partial_partition.h"
#include "simd/block_cells_sse2.h"

namespace vorel {
namespace {

// The lanes count a few groups per round, one lane group per register, and
// are emptied into 32-bit totals before any lane can pass 255.
#if defined(__x86_64__)
constexpr int32_t round_groups = 8;  // sixteen vector registers
#else
constexpr int32_t round_groups = 4;
#endif
constexpr int32_t rounds_between_flushes = 255 / round_groups;

// The rounds of SSE2 lanes from `done` on, into `totals`; true when the guess
// is rejected. `ensure_rest_cells(groups)` makes the rest cells of the first
// `groups` lane groups ready, as the rounds reach them.
bool count_rounds_sse2(const BlockTable& b, int32_t x, const AnswerCells& cells, RejectionWatch& watch,
                       LaneTotals& totals, int32_t& done, void (*ensure_rest_cells)(int32_t groups)) {
    constexpr int32_t round_records = round_groups * block_lane_count;
    __m128i lanes[most_answer_cells];
    const int32_t k_count = cells.count;
    for (int32_t k = 0; k < k_count; ++k) lanes[k] = _mm_setzero_si128();
    const auto flush = [&] {
        for (int32_t k = 0; k < k_count; ++k) {
            totals.total[k] += static_cast<uint32_t>(byte_sum(lanes[k]));
            lanes[k] = _mm_setzero_si128();
        }
    };
    int32_t since_flush = 0;
    for (const int32_t rounds = b.count / round_records; done < rounds * round_records;) {
        const int32_t g = done / block_lane_count;
        ensure_rest_cells(g + round_groups);
        __m128i c[round_groups];
#pragma GCC unroll 8
        for (int32_t j = 0; j < round_groups; ++j) c[j] = group_cells(b, x, g + j);
        for (int32_t k = 0; k < k_count; ++k) {
            const __m128i cell = _mm_load_si128(reinterpret_cast<const __m128i*>(cells.repeated[k]));
            // Two sums, so that the comparisons do not wait on one another's addition.
            __m128i a = _mm_cmpeq_epi8(c[0], cell), z = _mm_cmpeq_epi8(c[1], cell);
#pragma GCC unroll 8
            for (int32_t j = 2; j < round_groups; j += 2) {
                a = _mm_add_epi8(a, _mm_cmpeq_epi8(c[j], cell));
                z = _mm_add_epi8(z, _mm_cmpeq_epi8(c[j + 1], cell));
            }
            lanes[k] = _mm_sub_epi8(lanes[k], _mm_add_epi8(a, z));
        }
        done += round_records;
        if (++since_flush == rounds_between_flushes) {
            flush();
            since_flush = 0;
        }
        if (watch.due(done)) {
            uint32_t worst = 0;
            for (int32_t k = 0; k < k_count; ++k) {
                const uint32_t v = totals.total[k] + static_cast<uint32_t>(byte_sum(lanes[k]));
                worst = v > worst ? v : worst;
            }
            if (watch.passed(worst, done)) return true;
        }
    }
    flush();
    return false;
}

}  // namespace
}  // namespace vorel

#endif
