// The rest cells of the block evaluation of evaluation/ (block_evaluation.h)
// in 128-bit WebAssembly SIMD: the sums of compute_rest_cells_sse2
// (block_cells_sse2.h), two lane groups at a time, with the columns and the
// repeated bytes they are compared with read once for all groups. The
// stores of the cells may alias every field of the table, so the SSE2 loop
// reads them again for every term of every group, which WebAssembly pays
// for in full. Included by block_evaluation.cpp alone, in its unnamed
// namespace (see block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/block_table.h"

namespace vorel {
namespace {

// The rest cells of lane groups `from` .. `to` - 1, as compute_rest_cells of
// block_evaluation.cpp describes them.
inline void compute_rest_cells_wasm(const BlockTable& b, const int32_t* digits, const uint8_t* colours,
                                    int32_t colour_count, int32_t from, int32_t to) {
    constexpr int32_t most_terms = max_positions + max_colours;
    const int32_t n = b.positions;
    const uint8_t* column[most_terms];
    v128_t against[most_terms];
    int32_t digit_terms = 0;
    for (int32_t p = 1; p < n && digit_terms < most_terms; ++p, ++digit_terms) {
        column[digit_terms] = b.column(p);
        against[digit_terms] = wasm_i8x16_splat(static_cast<int8_t>(digits[p]));
    }
    int32_t terms = digit_terms;
    for (int32_t k = 0; k < colour_count && terms < most_terms; ++k, ++terms) {
        const int32_t c = colours[k];
        column[terms] = b.column(n + c);
        against[terms] = wasm_i8x16_splat(static_cast<int8_t>(b.rest_count[c]));
    }
    uint8_t* cells = b.rest_cell();
    const v128_t start = wasm_i8x16_splat(static_cast<int8_t>(n));
    // A match reads all ones (-1) in its byte: adding it takes one off n - exact.
    int32_t g = from;
    for (; g + 2 <= to; g += 2) {
        const int32_t at = block_lane_count * g;
        v128_t a = start, z = start;
        int32_t t = 0;
        for (; t < digit_terms; ++t) {
            a = wasm_i8x16_add(a, wasm_i8x16_eq(wasm_v128_load(column[t] + at), against[t]));
            z = wasm_i8x16_add(z, wasm_i8x16_eq(wasm_v128_load(column[t] + at + block_lane_count), against[t]));
        }
        for (; t < terms; ++t) {
            a = wasm_i8x16_add(a, wasm_u8x16_min(wasm_v128_load(column[t] + at), against[t]));
            z = wasm_i8x16_add(z, wasm_u8x16_min(wasm_v128_load(column[t] + at + block_lane_count), against[t]));
        }
        wasm_v128_store(cells + at, a);
        wasm_v128_store(cells + at + block_lane_count, z);
    }
    if (g < to) {
        const int32_t at = block_lane_count * g;
        v128_t a = start;
        int32_t t = 0;
        for (; t < digit_terms; ++t) a = wasm_i8x16_add(a, wasm_i8x16_eq(wasm_v128_load(column[t] + at), against[t]));
        for (; t < terms; ++t) a = wasm_i8x16_add(a, wasm_u8x16_min(wasm_v128_load(column[t] + at), against[t]));
        wasm_v128_store(cells + at, a);
    }
}

}  // namespace
}  // namespace vorel

#endif
