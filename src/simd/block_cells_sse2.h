// The cells of the block evaluation of evaluation/ (block_evaluation.h) on
// SSE2, one lane group of 16 records per register: the rest cells of a
// block, and the mirrored cells of one guess of it.
//
// Only block_evaluation.cpp includes the block evaluation's files of simd/,
// and their functions sit in its unnamed namespace: they keep the internal
// linkage, and so the inlining, they had as part of that file.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/block_table.h"
#include "evaluation/partial_partition.h"

namespace vorel {
namespace {

inline __m128i load_group(const uint8_t* column, int32_t group) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(column + block_lane_count * group));
}
// A byte repeated over a register: one load from a table instead of the
// four shuffles SSE2 needs to spread a byte.
struct SplatTable {
    alignas(16) uint8_t bytes[256][block_lane_count];
};
constexpr SplatTable make_splat_table() {
    SplatTable table{};
    for (int32_t v = 0; v < 256; ++v)
        for (int32_t j = 0; j < block_lane_count; ++j) table.bytes[v][j] = static_cast<uint8_t>(v);
    return table;
}
constexpr SplatTable splat_table = make_splat_table();
inline __m128i splat(int32_t value) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(splat_table.bytes[value & 0xFF]));
}

inline int32_t byte_sum(__m128i v) {
    const __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
    return _mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s)));
}

// The rest cells of lane groups `from` .. `to` - 1, as compute_rest_cells
// of block_evaluation.cpp describes them.
inline __attribute__((always_inline)) void compute_rest_cells_sse2(const BlockTable& b, const int32_t* digits,
                                                                   const uint8_t* colours, int32_t colour_count,
                                                                   int32_t from, int32_t to) {
    const int32_t n = b.positions;
    for (int32_t g = from; g < to; ++g) {
        // A match reads all ones (-1) in its byte: adding it takes one off n - exact.
        __m128i cell = splat(n);
        for (int32_t p = 1; p < n; ++p)
            cell = _mm_add_epi8(cell, _mm_cmpeq_epi8(load_group(b.column(p), g), splat(digits[p])));
        for (int32_t k = 0; k < colour_count; ++k) {
            const int32_t c = colours[k];
            cell = _mm_add_epi8(cell, _mm_min_epu8(load_group(b.column(n + c), g), splat(b.rest_count[c])));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(b.rest_cell() + block_lane_count * g), cell);
    }
}

// The mirrored cells of the records of lane group `group` against guess (x, rest).
inline __m128i group_cells(const BlockTable& b, int32_t x, int32_t group) {
    const __m128i colour_x = load_group(b.column(b.positions + x), group);
    const __m128i not_above = _mm_cmpeq_epi8(_mm_subs_epu8(colour_x, splat(b.rest_count[x])), _mm_setzero_si128());
    const __m128i total_hit = _mm_andnot_si128(not_above, splat(count_scale));
    const __m128i exact_hit = _mm_cmpeq_epi8(load_group(b.column(0), group), splat(x));  // -1 on a hit
    return _mm_add_epi8(_mm_add_epi8(load_group(b.rest_cell(), group), total_hit), exact_hit);
}

inline void store_group_cells_sse2(const BlockTable& b, int32_t x, int32_t group, uint8_t* cells) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), group_cells(b, x, group));
}

// The 16 cells of a group into the four partial tables, straight from the
// register. The tables come from the function that finds them, called at
// each count as the caller's own code does: given a reference to them
// instead, the compiler reloads the fields of the caller's copy of the block
// table every group (measured).
inline void count_group_cells_sse2(const BlockTable& b, int32_t x, int32_t group, PartialTables& (*tables)()) {
    const __m128i cells = group_cells(b, x, group);
#if defined(__x86_64__)
    const uint64_t halves[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(cells)),
                                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(cells, cells)))};
    for (const uint64_t half : halves)
        for (int32_t j = 0; j < 8; ++j) ++tables().cell[j & 3][(half >> (8 * j)) & 0xFF];
#else
    alignas(16) uint8_t bytes[block_lane_count];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), cells);
    for (int32_t j = 0; j < block_lane_count; ++j) ++tables().cell[j & 3][bytes[j]];
#endif
}

}  // namespace
}  // namespace vorel

#endif
