// The histogram of the rest cells of the block evaluation of evaluation/
// (block_evaluation.cpp) in 128-bit WebAssembly SIMD. Each record raises one
// count, in the row of its colour at position 0; the counts per rest cell
// are then the sums of the rows, and the largest rest cell the largest
// byte of the cells, a lane group at a time. That halves the byte stores of
// the counting loop, which is where the scalar code of WebAssembly lost
// most against the processor's own. Included by block_evaluation.cpp alone,
// in its unnamed namespace (see block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/block_table.h"

namespace vorel {
namespace {

inline int32_t largest_byte_wasm(v128_t v) {
    v = wasm_u8x16_max(v, wasm_i8x16_shuffle(v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
    v = wasm_u8x16_max(v, wasm_i8x16_shuffle(v, v, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3));
    v = wasm_u8x16_max(v, wasm_i8x16_shuffle(v, v, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1));
    v = wasm_u8x16_max(v, wasm_i8x16_shuffle(v, v, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0));
    return wasm_u8x16_extract_lane(v, 0);
}

// The largest rest cell of the table's records (0 for none); the lanes
// past the last record hold cells of no record and are masked off.
inline int32_t largest_rest_cell_wasm(const BlockTable& b) {
    const v128_t lane = wasm_i8x16_make(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const uint8_t* rest = b.rest_cell();
    v128_t largest = wasm_i8x16_const_splat(0);
    for (int32_t first = 0; first < b.count; first += block_lane_count) {
        v128_t cells = wasm_v128_load(rest + first);
        const int32_t left = b.count - first;
        if (left < block_lane_count)
            cells = wasm_v128_and(cells, wasm_u8x16_lt(lane, wasm_i8x16_splat(static_cast<int8_t>(left))));
        largest = wasm_u8x16_max(largest, cells);
    }
    return largest_byte_wasm(largest);
}

// Counts the records of the table into a histogram cleared for them (rows
// 0 .. h.colours - 1 and the last one zero), as build_rest_histogram of
// block_evaluation.cpp describes it, and sets its width.
inline void count_rest_histogram_wasm(const BlockTable& b, RestHistogram& h) {
    const uint8_t* rest = b.rest_cell();
    const uint8_t* first_digit = b.column(0);
    // Held in locals: the byte stores could otherwise alias them.
    const int32_t colours = h.colours, count = b.count;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t d = first_digit[i];
        ++h.by_first_digit[d < colours ? d : max_colours][rest[i]];
    }
    h.width = count > 0 ? (largest_rest_cell_wasm(b) / block_lane_count + 1) * block_lane_count : 0;
    // Every record is in exactly one row; byte sums wrap as the byte counts would.
    for (int32_t k = 0; k < h.width; k += block_lane_count) {
        v128_t sum = wasm_v128_load(h.by_first_digit[max_colours] + k);
        for (int32_t c = 0; c < colours; ++c) sum = wasm_i8x16_add(sum, wasm_v128_load(h.by_first_digit[c] + k));
        wasm_v128_store(h.records + k, sum);
    }
}

}  // namespace
}  // namespace vorel

#endif
