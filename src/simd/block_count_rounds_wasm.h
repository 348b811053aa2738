// The lane counting of the block evaluation of evaluation/
// (block_evaluation.cpp) in 128-bit WebAssembly SIMD: the rounds of
// block_count_rounds_sse2.h, whose lanes are summed four answer cells at a
// time. The SSE2 byte sum has no WebAssembly instruction, and summing every
// lane on its own at each check of the rejection bound cost about as much
// as the round before it. Included by block_evaluation.cpp alone, in its
// unnamed namespace (see block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>

#include "evaluation/block_answer_cells.h"
#include "evaluation/block_table.h"
#include "evaluation/partial_partition.h"
#include "simd/block_cells_sse2.h"
#include "simd/byte_sums_wasm.h"
#include "simd/counter_clear_wasm.h"

namespace vorel {
namespace {

// Eight lane groups a round, as SSE2 takes on x86-64: the browsers' compilers
// give WebAssembly the sixteen vector registers of the processor.
constexpr int32_t wasm_round_groups = 8;
constexpr int32_t wasm_rounds_between_flushes = 255 / wasm_round_groups;
// The answer cells in whole sets of four.
constexpr int32_t padded_answer_cells = (most_answer_cells + 3) / 4 * 4;

// The rounds from `done` on, into `totals`; true when the guess is rejected
// (count_rounds_sse2 of block_count_rounds_sse2.h, with the same arguments).
// Without memset: the lanes are cleared in the loop that reads the totals.
VOREL_WITHOUT_MEMSET bool count_rounds_wasm(const BlockTable& b, int32_t x, const AnswerCells& cells,
                                            RejectionWatch& watch, LaneTotals& totals, int32_t& done,
                                            void (*ensure_rest_cells)(int32_t groups)) {
    constexpr int32_t round_records = wasm_round_groups * block_lane_count;
    const int32_t k_count = cells.count;
    const int32_t k_padded = (k_count + 3) / 4 * 4;
    v128_t lanes[padded_answer_cells];
    // The totals beside the lanes, padded alike; the padding lanes stay zero.
    alignas(16) uint32_t sums[padded_answer_cells];
    for (int32_t k = 0; k < k_padded; ++k) {
        lanes[k] = wasm_i8x16_const_splat(0);
        sums[k] = k < k_count ? totals.total[k] : 0;
    }
    const auto lane_sums = [&](int32_t k) {
        return byte_sums_of_four_wasm(lanes[k], lanes[k + 1], lanes[k + 2], lanes[k + 3]);
    };
    const auto flush = [&] {
        for (int32_t k = 0; k < k_padded; k += 4) {
            wasm_v128_store(sums + k, wasm_i32x4_add(wasm_v128_load(sums + k), lane_sums(k)));
            lanes[k] = lanes[k + 1] = lanes[k + 2] = lanes[k + 3] = wasm_i8x16_const_splat(0);
        }
    };
    int32_t since_flush = 0;
    bool rejected = false;
    for (const int32_t rounds = b.count / round_records; done < rounds * round_records;) {
        const int32_t g = done / block_lane_count;
        ensure_rest_cells(g + wasm_round_groups);
        v128_t c[wasm_round_groups];
#pragma GCC unroll 8
        for (int32_t j = 0; j < wasm_round_groups; ++j) c[j] = (v128_t)group_cells(b, x, g + j);
        for (int32_t k = 0; k < k_count; ++k) {
            const v128_t cell = wasm_v128_load(cells.repeated[k]);
            // Two sums, so that the comparisons do not wait on one another's addition.
            v128_t a = wasm_i8x16_eq(c[0], cell), z = wasm_i8x16_eq(c[1], cell);
#pragma GCC unroll 8
            for (int32_t j = 2; j < wasm_round_groups; j += 2) {
                a = wasm_i8x16_add(a, wasm_i8x16_eq(c[j], cell));
                z = wasm_i8x16_add(z, wasm_i8x16_eq(c[j + 1], cell));
            }
            lanes[k] = wasm_i8x16_sub(lanes[k], wasm_i8x16_add(a, z));
        }
        done += round_records;
        if (++since_flush == wasm_rounds_between_flushes) {
            flush();
            since_flush = 0;
        }
        if (watch.due(done)) {
            v128_t worst = wasm_i32x4_const_splat(0);
            for (int32_t k = 0; k < k_padded; k += 4)
                worst = wasm_u32x4_max(worst, wasm_i32x4_add(wasm_v128_load(sums + k), lane_sums(k)));
            worst = wasm_u32x4_max(worst, wasm_i32x4_shuffle(worst, worst, 2, 3, 0, 1));
            worst = wasm_u32x4_max(worst, wasm_i32x4_shuffle(worst, worst, 1, 0, 3, 2));
            if (watch.passed(wasm_u32x4_extract_lane(worst, 0), done)) {
                rejected = true;
                break;
            }
        }
    }
    if (!rejected) flush();
    for (int32_t k = 0; k < k_count; ++k) totals.total[k] = sums[k];
    return rejected;
}

}  // namespace
}  // namespace vorel

#endif
