// The cells of the small-set partition kernel of evaluation/
// (partition_kernel_small.cpp) on SSE2: a record's cell in a few byte
// operations against the split guess pattern, in the vector kernels' mirrored
// form (partition_kernels.h), then turned back to exact hits.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstdint>

#include "evaluation/partition_evaluation.h"
#include "simd/split_guess_pattern.h"

namespace vorel {

// 16 x total + (n - exact), as the vector kernels count it (partition_kernels.h).
inline uint32_t mirrored_cell(const uint8_t* r, const GuessPattern& guess, const SplitPattern& g) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
    __m128i bytes = _mm_min_epu8(_mm_xor_si128(lo, g.digit_lo), g.count_lo);
    if (guess.record_bytes > 16) {
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + guess.record_bytes - 16));
        bytes = _mm_add_epi8(bytes, _mm_min_epu8(hi, g.count_hi));
    }
    const __m128i s = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s))));
}

// The cells 16 x total + exact of the first `count` records.
inline void small_set_cells_sse2(const GuessPattern& guess, const uint8_t* records, int32_t count, uint32_t* cells) {
    const int32_t n = guess.positions;
    const SplitPattern g = split_guess_pattern(guess);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t mirrored = mirrored_cell(records + i * guess.record_bytes, guess, g);
        // Turn the column back to exact hits; a record that is no code of the game
        // (outside the protocol) is kept inside the 16 x 16 table.
        const uint32_t column = mirrored & 15u;
        cells[i] = ((mirrored & ~15u) + (static_cast<uint32_t>(n) - column)) & 0xFFu;
    }
}

}  // namespace vorel

#endif
