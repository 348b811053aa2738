// Sums of the bytes of registers in 128-bit WebAssembly SIMD, for the SSE2
// paths compiled for WebAssembly. The byte sum of SSE2 (a sum of absolute
// differences) has no instruction there and becomes a dozen shifts and adds;
// where many registers are summed at once, pairwise widening sums, a dot
// product and shuffles between the registers take a third of that per
// register. (For one register alone the translated SSE2 sum measured as
// fast.)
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
