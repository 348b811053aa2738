// The largest part of the partial partition tables of evaluation/
// (partial_partition.h) in 128-bit WebAssembly SIMD: four cells of a row at a
// time, summed over the tables. The rejection checks of the counting loops
// read every cell of every table, and cell by cell that cost about as much
// as the records counted between two checks.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

// The largest of the cells of rows and columns 0 .. n, each summed over
// tables[0 .. used - 1] (unsigned sums, which wrap as the cells do).
inline uint32_t largest_summed_cell_wasm(const uint32_t (*tables)[partition_side * partition_side], int32_t used,
                                         int32_t n) {
    const int32_t vectors = (n + 1 + 3) / 4;  // columns 0 .. n, four to a vector; n + 1 <= 12 of the 16
    v128_t keep[3];
    for (int32_t v = 0; v < vectors && v < 3; ++v)
        keep[v] = wasm_i32x4_le(wasm_i32x4_make(4 * v, 4 * v + 1, 4 * v + 2, 4 * v + 3), wasm_i32x4_splat(n));
    v128_t worst = wasm_i32x4_const_splat(0);
    for (int32_t r = 0; r <= n; ++r)
        for (int32_t v = 0; v < vectors && v < 3; ++v) {
            const int32_t at = partition_side * r + 4 * v;
            v128_t sum = wasm_v128_load(tables[0] + at);
            for (int32_t t = 1; t < used; ++t) sum = wasm_i32x4_add(sum, wasm_v128_load(tables[t] + at));
            worst = wasm_u32x4_max(worst, wasm_v128_and(sum, keep[v]));
        }
    worst = wasm_u32x4_max(worst, wasm_i32x4_shuffle(worst, worst, 2, 3, 0, 1));
    worst = wasm_u32x4_max(worst, wasm_i32x4_shuffle(worst, worst, 1, 0, 3, 2));
    return wasm_u32x4_extract_lane(worst, 0);
}

}  // namespace vorel

#endif
