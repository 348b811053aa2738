// The guess pattern in the form the vector partition kernels of evaluation/
// compare records with, built in a few vector operations (it is made once per guess, and small
// candidate sets make that cost count).
//
// First load, record bytes 0..15: `digit` holds the guess's digits at the
// digit bytes and 0 elsewhere; `count` holds 1 at the digit bytes and the
// scaled counts at the count bytes. Records over 16 bytes take a second load
// of bytes L-16..L-1; `count_hi` holds the counts of the bytes past 16 and 0
// under the bytes the first load already counted.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include "evaluation/partition_evaluation.h"

namespace vorel {

struct SplitPattern {
    __m128i count_lo, digit_lo, count_hi;  // the second half holds no digits (n <= 8)
};

inline SplitPattern split_guess_pattern(const GuessPattern& guess) {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(guess.bytes));
    const __m128i is_digit = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(guess.positions)));
    const __m128i in_record = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(guess.record_bytes)));
    const __m128i digit = _mm_and_si128(bytes, is_digit);
    const __m128i count = _mm_and_si128(
        in_record, _mm_or_si128(_mm_andnot_si128(is_digit, bytes), _mm_and_si128(is_digit, _mm_set1_epi8(1))));
    __m128i count_hi = _mm_setzero_si128();
    if (guess.record_bytes > 16) {
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(guess.bytes + guess.record_bytes - 16));
        const __m128i counted = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(32 - guess.record_bytes)));
        count_hi = _mm_andnot_si128(counted, hi);
    }
    return {count, digit, count_hi};
}

}  // namespace vorel

#endif
