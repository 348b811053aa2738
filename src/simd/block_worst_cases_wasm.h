// The worst case of every guess of a block at once, over its first two lane
// groups, in the block evaluation of evaluation/ (block_evaluation.h) in
// 128-bit WebAssembly SIMD: what one_group_worst_avx2.h works out on AVX2,
// one guess to a register. On small sets a guess costs its setup more than
// its counting and most guesses are rejected; with these worst cases the lap
// rejects them with one comparison each. Included by block_evaluation.cpp
// alone, in its unnamed namespace (see block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_WASM_SIMD)

#include <wasm_simd128.h>

#include <cstdint>
#include <utility>

#include "engine/state_capacities.h"
#include "evaluation/block_table.h"
#include "simd/block_cells_sse2.h"
#include "simd/block_one_group_sse2.h"

namespace vorel {
namespace {

inline v128_t lanes_below_wasm(int32_t count) {
    const v128_t lane = wasm_i8x16_make(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return wasm_i8x16_lt(lane, wasm_i8x16_splat(static_cast<int8_t>(count)));
}

// Shifts past the last record compare only with the zeros shifted in
// (block_one_group_sse2.h), so `shifts` need only reach count - 1.
template <int shifts>
void one_group_worst_with_wasm(const BlockTable& b, uint8_t* worst) {
    const __m128i valid = (__m128i)lanes_below_wasm(b.count);
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    for (int32_t x = 0; x < colours; ++x) {
        const __m128i earlier =
            _mm_and_si128(earlier_in_same_cell(group_cells(b, x, 0), std::make_integer_sequence<int, shifts>{}), valid);
        worst[x] = static_cast<uint8_t>(largest_byte(earlier) + 1);
    }
}

// worst[x]: the worst case of guess (x, rest) for every colour x of a table
// of 1 .. 16 records whose rest cells are worked out.
void one_group_worst_cases_wasm(const BlockTable& b, uint8_t* worst) {
    if (b.count <= 4) return one_group_worst_with_wasm<3>(b, worst);
    if (b.count <= 8) return one_group_worst_with_wasm<7>(b, worst);
    if (b.count <= 12) return one_group_worst_with_wasm<11>(b, worst);
    return one_group_worst_with_wasm<15>(b, worst);
}

// The lanes moved down by K, the lowest coming round to the top.
template <int K>
inline v128_t rotated_wasm(v128_t v) {
    return wasm_i8x16_shuffle(v, v, K % 16, (K + 1) % 16, (K + 2) % 16, (K + 3) % 16, (K + 4) % 16, (K + 5) % 16,
                              (K + 6) % 16, (K + 7) % 16, (K + 8) % 16, (K + 9) % 16, (K + 10) % 16, (K + 11) % 16,
                              (K + 12) % 16, (K + 13) % 16, (K + 14) % 16, (K + 15) % 16);
}

// In each lane of `cells`, the records of `first` that hold its cell: the
// first group rotated by 0 .. 15 lanes meets every lane with every record.
template <int... K>
inline v128_t matches_across_wasm(v128_t cells, v128_t first, std::integer_sequence<int, K...>) {
    v128_t across[2] = {wasm_i8x16_const_splat(0), wasm_i8x16_const_splat(0)};
    ((across[K & 1] = wasm_i8x16_sub(across[K & 1], wasm_i8x16_eq(cells, rotated_wasm<K>(first)))), ...);
    return wasm_i8x16_add(across[0], across[1]);
}

// worst[x] as one_group_worst_cases_wasm gives it, but over the first 32
// records alone, for a table of more than 16 records whose first two lane
// groups have their rest cells worked out: each record of the second group
// also shares its cell with every record of the first that holds the same.
void two_group_worst_cases_wasm(const BlockTable& b, uint8_t* worst) {
    const int32_t second_group = b.count < 2 * block_lane_count ? b.count - block_lane_count : block_lane_count;
    const v128_t second_valid = lanes_below_wasm(second_group);
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    const auto all_shifts = std::make_integer_sequence<int, 15>{};
    for (int32_t x = 0; x < colours; ++x) {
        const __m128i first = group_cells(b, x, 0), second = group_cells(b, x, 1);
        const v128_t within_first = (v128_t)earlier_in_same_cell(first, all_shifts);
        const v128_t within_second = (v128_t)earlier_in_same_cell(second, all_shifts);
        const v128_t across = matches_across_wasm((v128_t)second, (v128_t)first, std::make_integer_sequence<int, 16>{});
        const v128_t most =
            wasm_u8x16_max(within_first, wasm_v128_and(wasm_i8x16_add(within_second, across), second_valid));
        worst[x] = static_cast<uint8_t>(largest_byte((__m128i)most) + 1);
    }
}

}  // namespace
}  // namespace vorel

#endif
