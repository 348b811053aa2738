// The cells of eight records at a time on 256-bit registers, shared by the
// AVX2 partition kernels of evaluation/. Same cell computation as the SSE2
// kernel (XOR, min_epu8, sad_epu8; see partition_kernels.h), in one of two
// shapes by record length:
//   - up to 16 bytes, two records per register, one 16-byte load each;
//   - longer records, one 32-byte window per record: the whole record in one
//     load, the bytes past it neutral in both patterns, so the next record's
//     bytes (or the table padding) add nothing. One load instead of a head
//     and an overlapping tail per record.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include <cstdint>

#include "evaluation/partition_evaluation.h"
#include "simd/split_guess_pattern.h"

namespace vorel::avx2 {

struct WidePattern {
    __m256i count, digit;  // up to 16 bytes: bytes 0..15 of a record, repeated in both lanes;
                           // longer: bytes 0..31 of the window, 0 past the record
};

VOREL_AVX2 inline WidePattern wide_pattern(const GuessPattern& guess) {
    if (guess.record_bytes <= 16) {
        const SplitPattern split = split_guess_pattern(guess);
        return {_mm256_broadcastsi128_si256(split.count_lo), _mm256_broadcastsi128_si256(split.digit_lo)};
    }
    // Digit bytes: the digit in `digit`, 1 in `count`; count bytes: 0 and the
    // scaled count; past the record: 0 and 0. The pattern's bytes are zero
    // from record_bytes on (partition_evaluation.h).
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                          22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(guess.bytes));
    const __m256i is_digit = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(guess.positions)), lane);
    return {_mm256_blendv_epi8(bytes, _mm256_set1_epi8(1), is_digit), _mm256_and_si256(bytes, is_digit)};
}

VOREL_AVX2 inline __m256i load_pair(const uint8_t* p, int32_t record_bytes) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + record_bytes));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// Two short records: their four partial sums, [0 low, 0 high | 1 low, 1 high].
VOREL_AVX2 inline __m256i pair_sums(const uint8_t* r, int32_t record_bytes, const WidePattern& g) {
    const __m256i bytes = _mm256_min_epu8(_mm256_xor_si256(load_pair(r, record_bytes), g.digit), g.count);
    return _mm256_sad_epu8(bytes, _mm256_setzero_si256());
}

// One long record: its four partial sums, one per quarter of the window.
VOREL_AVX2 inline __m256i window_sums(const uint8_t* r, const WidePattern& g) {
    const __m256i record = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r));
    return _mm256_sad_epu8(_mm256_min_epu8(_mm256_xor_si256(record, g.digit), g.count), _mm256_setzero_si256());
}

VOREL_AVX2 inline __m256i add_pairs(__m256i a, __m256i b) {
    return _mm256_add_epi64(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
}

// The cells of eight records as dwords, in an order of their own (every
// record once). Each cell is below 2^13, far from the 16-bit limit the
// packing kernels rely on.
template <bool kWindows>
VOREL_AVX2 inline __m256i eight_cells(const uint8_t* r, int32_t record_bytes, const WidePattern& g) {
    if constexpr (kWindows) {
        // Per pair of records [0, 1 | 0', 1'] as qwords; two pairs per
        // register as dwords; then the windows' two halves (the lanes) added.
        const __m256i a = _mm256_or_si256(
            add_pairs(window_sums(r, g), window_sums(r + record_bytes, g)),
            _mm256_slli_epi64(add_pairs(window_sums(r + 2 * record_bytes, g), window_sums(r + 3 * record_bytes, g)),
                              32));
        const uint8_t* h = r + 4 * record_bytes;
        const __m256i b = _mm256_or_si256(
            add_pairs(window_sums(h, g), window_sums(h + record_bytes, g)),
            _mm256_slli_epi64(add_pairs(window_sums(h + 2 * record_bytes, g), window_sums(h + 3 * record_bytes, g)),
                              32));
        return _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
    } else {
        // Records [0, 2 | 1, 3] as qwords, the next four as their high dwords.
        const __m256i x = add_pairs(pair_sums(r, record_bytes, g), pair_sums(r + 2 * record_bytes, record_bytes, g));
        const uint8_t* h = r + 4 * record_bytes;
        const __m256i y = add_pairs(pair_sums(h, record_bytes, g), pair_sums(h + 2 * record_bytes, record_bytes, g));
        return _mm256_or_si256(x, _mm256_slli_epi64(y, 32));
    }
}

// The records past the last group of eight, one at a time, in the kernels'
// mirrored column and clamped as the groups are.
inline uint32_t single_cell(const uint8_t* r, const GuessPattern& guess) {
    uint32_t cell = 0;
    for (int32_t p = 0; p < guess.positions; ++p) cell += r[p] != guess.bytes[p];
    for (int32_t b = guess.positions; b < guess.record_bytes; ++b)
        cell += r[b] < guess.bytes[b] ? r[b] : guess.bytes[b];
    return cell < 0xFF ? cell : 0xFF;
}

}  // namespace vorel::avx2

#endif
