// The rest cells of the block evaluation of evaluation/ (block_evaluation.h)
// on AVX2: two lane groups of 16 records per register. Call only when
// processor_has_avx2(). Included by block_evaluation.cpp alone, in its
// unnamed namespace (see block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include <cstdint>

#include "evaluation/block_table.h"

namespace vorel {
namespace {

VOREL_AVX2 inline __m256i load_two_groups(const BlockTable& b, int32_t column, int32_t g) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.column(column) + block_lane_count * g));
}

// The rest cells of the held colours two lane groups at a time, from group
// `from` on; returns the first group left for the SSE2 loop (at most one).
VOREL_AVX2 int32_t compute_rest_cells_avx2(const BlockTable& b, int32_t from, int32_t to) {
    const int32_t n = b.positions;
    const auto load = [&b](int32_t column, int32_t g) VOREL_AVX2 { return load_two_groups(b, column, g); };
    int32_t g = from;
    for (; g + 2 <= to; g += 2) {
        __m256i cell = _mm256_set1_epi8(static_cast<char>(n));
        for (int32_t p = 1; p < n; ++p)
            cell = _mm256_add_epi8(cell,
                                   _mm256_cmpeq_epi8(load(p, g), _mm256_set1_epi8(static_cast<char>(b.rest_digit[p]))));
        for (int32_t k = 0; k < b.held_count; ++k) {
            const int32_t c = b.held_colour[k];
            cell = _mm256_add_epi8(
                cell, _mm256_min_epu8(load(n + c, g), _mm256_set1_epi8(static_cast<char>(b.rest_count[c]))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.rest_cell() + block_lane_count * g), cell);
    }
    return g;
}

}  // namespace
}  // namespace vorel

#endif
