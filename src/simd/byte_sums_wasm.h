// Sums of the bytes of a register in 128-bit WebAssembly SIMD, for the SSE2
// paths of every folder when they are compiled for WebAssembly. The byte sum
// of SSE2 (a sum of absolute differences) has no instruction there and
// becomes a dozen shifts and adds; pairwise widening sums and a dot product
// give the same figures in a third of the instructions.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>

namespace vorel {

// The sums of each four consecutive bytes, one per 32-bit lane.
inline v128_t byte_quad_sums_wasm(v128_t v) {
    return wasm_i32x4_dot_i16x8(wasm_u16x8_extadd_pairwise_u8x16(v), wasm_i16x8_const_splat(1));
}

// The sum of the 16 bytes.
inline int32_t byte_sum_wasm(v128_t v) {
    const v128_t quads = byte_quad_sums_wasm(v);
    const v128_t halves = wasm_i32x4_add(quads, wasm_i32x4_shuffle(quads, quads, 2, 3, 0, 1));
    return wasm_i32x4_extract_lane(halves, 0) + wasm_i32x4_extract_lane(halves, 1);
}

// The byte sums of four registers, in the four 32-bit lanes in that order.
inline v128_t byte_sums_of_four_wasm(v128_t a, v128_t b, v128_t c, v128_t d) {
    const v128_t qa = byte_quad_sums_wasm(a), qb = byte_quad_sums_wasm(b);
    const v128_t qc = byte_quad_sums_wasm(c), qd = byte_quad_sums_wasm(d);
    const v128_t ab = wasm_i32x4_add(wasm_i32x4_shuffle(qa, qb, 0, 2, 4, 6), wasm_i32x4_shuffle(qa, qb, 1, 3, 5, 7));
    const v128_t cd = wasm_i32x4_add(wasm_i32x4_shuffle(qc, qd, 0, 2, 4, 6), wasm_i32x4_shuffle(qc, qd, 1, 3, 5, 7));
    return wasm_i32x4_add(wasm_i32x4_shuffle(ab, cd, 0, 2, 4, 6), wasm_i32x4_shuffle(ab, cd, 1, 3, 5, 7));
}

}  // namespace vorel

#endif
