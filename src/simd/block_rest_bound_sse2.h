// The lower bound from the rest cells of the block evaluation of evaluation/
// (block_evaluation.cpp) on SSE2: the counts of the distinct rest cells sit
// side by side, so a guess reads them a lane group at a time. Included by
// block_evaluation.cpp alone, in its unnamed namespace (see
// block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstdint>

#include "evaluation/block_table.h"
#include "simd/counter_clear_wasm.h"

namespace vorel {
namespace {

// Zeroes the first `width` counts (a multiple of the lane count) in place:
// a call of memset per row cost more than the stores themselves.
inline void clear_counts(uint8_t* counts, int32_t width) {
#if defined(VOREL_HAVE_WASM_SIMD)
    clear_byte_groups_wasm(counts, width);
#else
    for (int32_t k = 0; k < width; k += block_lane_count)
        _mm_store_si128(reinterpret_cast<__m128i*>(counts + k), _mm_setzero_si128());
#endif
}

// The largest of max(holding[k], records[k] - holding[k]) over the first
// `width` counts (a multiple of the lane count; the counts past the last
// distinct cell are zero). holding[k] never exceeds records[k].
inline int32_t largest_share_sse2(const uint8_t* records, const uint8_t* holding, int32_t width) {
    __m128i most = _mm_setzero_si128();
    for (int32_t k = 0; k < width; k += block_lane_count) {
        const __m128i all = _mm_load_si128(reinterpret_cast<const __m128i*>(records + k));
        const __m128i held = _mm_load_si128(reinterpret_cast<const __m128i*>(holding + k));
        most = _mm_max_epu8(most, _mm_max_epu8(held, _mm_sub_epi8(all, held)));
    }
    most = _mm_max_epu8(most, _mm_srli_si128(most, 8));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 4));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 2));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 1));
    return _mm_cvtsi128_si32(most) & 0xFF;
}

}  // namespace
}  // namespace vorel

#endif
