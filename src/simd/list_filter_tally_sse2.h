// The list filter's test of a code by its two half records on SSE2, for the
// table walk of candidates/ (filter_list.cpp; the records are described in
// list_filter_tables.h). The same sums as the walk's portable tally, with
// `Vectors` x 16 bytes per record: one byte add per vector for the code's
// tally, a byte minimum with the guess tally and one sum of bytes.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstdint>

#include "candidates/filter_pass.h"

namespace vorel {

// `Walk` is the table walk of filter_list.cpp (a type of that file alone,
// hence the parameter): low_record(value, bytes) and high_record(value,
// bytes) give the records of a half value; guess_tally holds the guess tally
// by colour and 255 in the exact-hits byte, and tally_min and tally_max take
// the colour bounds, each 16 x Vectors bytes and 16-byte aligned. The records
// are read through the walk, as the portable tally reads them.
template <int Vectors, typename Walk>
class ListFilterTallySse2 {
public:
    ListFilterTallySse2(const Walk& walk, const FilterAnswer&) : walk_(walk) {
        for (int v = 0; v < Vectors; ++v) {
            guess_[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(walk.guess_tally) + v);
            low_bound_[v] = _mm_set1_epi8(static_cast<char>(0xFF));
            high_bound_[v] = _mm_setzero_si128();
        }
    }

    // Total hits + 16 * exact hits.
    int32_t hit_sum(uint32_t low_value, uint32_t high_value) const {
        __m128i part[Vectors];
        tally(low_value, high_value, part);
        __m128i kept = _mm_min_epu8(part[0], guess_[0]);
        for (int v = 1; v < Vectors; ++v) kept = _mm_add_epi8(kept, _mm_min_epu8(part[v], guess_[v]));
        const __m128i sums = _mm_sad_epu8(kept, _mm_setzero_si128());
        return _mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2))));
    }

    // Takes the code's tally into the colour bounds.
    void add_bounds(uint32_t low_value, uint32_t high_value) {
        __m128i part[Vectors];
        tally(low_value, high_value, part);
        for (int v = 0; v < Vectors; ++v) {
            low_bound_[v] = _mm_min_epu8(low_bound_[v], part[v]);
            high_bound_[v] = _mm_max_epu8(high_bound_[v], part[v]);
        }
    }

    void store_bounds(Walk& walk) const {
        for (int v = 0; v < Vectors; ++v) {
            _mm_store_si128(reinterpret_cast<__m128i*>(walk.tally_min) + v, low_bound_[v]);
            _mm_store_si128(reinterpret_cast<__m128i*>(walk.tally_max) + v, high_bound_[v]);
        }
    }

private:
    // The code's colour tally, the exact-hits byte at the end.
    void tally(uint32_t low_value, uint32_t high_value, __m128i (&part)[Vectors]) const {
        const auto* a = reinterpret_cast<const __m128i*>(walk_.low_record(low_value, 16 * Vectors));
        const auto* b = reinterpret_cast<const __m128i*>(walk_.high_record(high_value, 16 * Vectors));
        for (int v = 0; v < Vectors; ++v) part[v] = _mm_add_epi8(_mm_load_si128(a + v), _mm_load_si128(b + v));
    }

    const Walk& walk_;
    __m128i guess_[Vectors];
    __m128i low_bound_[Vectors];
    __m128i high_bound_[Vectors];
};

}  // namespace vorel

#endif
