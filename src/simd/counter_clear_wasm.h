// Zeroing of the small counter tables of evaluation/ in 128-bit WebAssembly
// SIMD stores. There a memset of a few dozen bytes is a call into the C
// library's loop (or, with bulk memory, into the runtime), which cost more
// than the stores themselves: the rows of a partition, the partial tables
// and the rest histogram are cleared for nearly every guess a search counts.
// The compiler would turn the loops of stores back into memset calls, so
// the functions here are compiled without it.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

#define VOREL_WITHOUT_MEMSET __attribute__((no_builtin("memset")))

// Zeroes words[0 .. count - 1], exactly those.
VOREL_WITHOUT_MEMSET inline void clear_words_wasm(uint32_t* words, int32_t count) {
    const v128_t zero = wasm_i32x4_const_splat(0);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) wasm_v128_store(words + i, zero);
    if (i + 2 <= count) {
        wasm_v128_store64_lane(words + i, zero, 0);
        i += 2;
    }
    if (i < count) words[i] = 0;
}

// Zeroes bytes[0 .. count - 1], count a multiple of 16.
VOREL_WITHOUT_MEMSET inline void clear_byte_groups_wasm(uint8_t* bytes, int32_t count) {
    for (int32_t i = 0; i < count; i += 16) wasm_v128_store(bytes + i, wasm_i8x16_const_splat(0));
}

// Zeroes rows and columns 0 .. n of a partition, and nothing else of it.
VOREL_WITHOUT_MEMSET inline void clear_partition_wasm(int32_t* partition, int32_t n) {
    for (int32_t r = 0; r <= n; ++r)
        clear_words_wasm(reinterpret_cast<uint32_t*>(partition + partition_side * r), n + 1);
}

}  // namespace vorel

#endif
