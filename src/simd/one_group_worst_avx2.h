// The worst case of every guess of a block at once, for sets of one lane
// group (at most 16 records) in the block evaluation of evaluation/
// (block_evaluation.h) on AVX2. Call only when processor_has_avx2().
// Included by block_evaluation.cpp alone, in its unnamed namespace (see
// block_cells_sse2.h).
//
// On so few records a guess costs its setup more than its counting, and most
// guesses are rejected. Worked out once per block, two guesses to a register
// (one in each 128-bit half), the worst cases let the lap reject those
// guesses with one comparison each and count only the few that may win.
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/state_capacities.h"
#include "evaluation/block_table.h"
#include "simd/block_count_rounds_avx2.h"

namespace vorel {
namespace {

VOREL_AVX2 inline __m256i both_halves(const uint8_t* group) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(group)));
}

VOREL_AVX2 inline __m256i halves_of(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

VOREL_AVX2 inline __m256i bytes_of(int32_t low, int32_t high) {
    return _mm256_setr_m128i(_mm_set1_epi8(static_cast<char>(low)), _mm_set1_epi8(static_cast<char>(high)));
}

// The byte shift works within each half, so each guess compares its cells
// only with its own earlier records, as the one-group count does
// (block_one_group_sse2.h): the lanes shifted in read 0, no valid cell.
template <int K>
VOREL_AVX2 inline __m256i shifted_halves(__m256i v) {
    return _mm256_slli_si256(v, K);
}

template <int... K>
VOREL_AVX2 inline __m256i earlier_in_same_cell_wide(__m256i cells, std::integer_sequence<int, K...>) {
    __m256i earlier[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    ((earlier[K & 1] = _mm256_sub_epi8(earlier[K & 1], _mm256_cmpeq_epi8(cells, shifted_halves<K + 1>(cells)))), ...);
    return _mm256_add_epi8(earlier[0], earlier[1]);
}

// Guesses `x` (low half) and `y` (high half) of the block: the most earlier
// records any record shares its cell with, in byte 0 of each half.
template <int shifts>
VOREL_AVX2 inline __m256i most_earlier_of_pair(const BlockTable& b, int32_t x, int32_t y, __m256i rest, __m256i first,
                                               __m256i valid) {
    const int32_t n = b.positions;
    const __m256i colour = halves_of(b.column(n + x), b.column(n + y));
    const __m256i not_above =
        _mm256_cmpeq_epi8(_mm256_subs_epu8(colour, bytes_of(b.rest_count[x], b.rest_count[y])), _mm256_setzero_si256());
    const __m256i total_hit = _mm256_andnot_si256(not_above, _mm256_set1_epi8(count_scale));
    const __m256i exact_hit = _mm256_cmpeq_epi8(first, bytes_of(x, y));  // -1 on a hit
    const __m256i cells = _mm256_add_epi8(_mm256_add_epi8(rest, total_hit), exact_hit);
    __m256i most = _mm256_and_si256(earlier_in_same_cell_wide(cells, std::make_integer_sequence<int, shifts>{}), valid);
    most = _mm256_max_epu8(most, _mm256_srli_si256(most, 8));
    most = _mm256_max_epu8(most, _mm256_srli_si256(most, 4));
    most = _mm256_max_epu8(most, _mm256_srli_si256(most, 2));
    return _mm256_max_epu8(most, _mm256_srli_si256(most, 1));
}

template <int shifts>
VOREL_AVX2 void one_group_worst_with(const BlockTable& b, uint8_t* worst) {
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7,
                                          8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i valid = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(b.count)), lane);
    const __m256i rest = both_halves(b.rest_cell());
    const __m256i first = both_halves(b.column(0));
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    for (int32_t x = 0; x < colours; x += 2) {
        // An odd last colour takes both halves.
        const int32_t y = x + 1 < colours ? x + 1 : x;
        const __m256i most = most_earlier_of_pair<shifts>(b, x, y, rest, first, valid);
        worst[x] = static_cast<uint8_t>(_mm256_extract_epi8(most, 0) + 1);
        worst[y] = static_cast<uint8_t>(_mm256_extract_epi8(most, 16) + 1);
    }
}

// Sets of at most 8 (or 4) records: four (or eight) guesses to a register,
// one in each 64-bit (or 32-bit) slot. The shifts within a slot shift in
// zeros at its bottom, as the byte shifts do for a half.
template <int width>
struct GuessSlots;
template <>
struct GuessSlots<8> {
    static constexpr int count = 4;
    template <int K>
    VOREL_AVX2 static __m256i shifted(__m256i v) {
        return _mm256_slli_epi64(v, 8 * K);
    }
    VOREL_AVX2 static __m256i gathered(const uint8_t* const* groups) {
        uint64_t bytes[count];
        for (int32_t s = 0; s < count; ++s) std::memcpy(&bytes[s], groups[s], sizeof bytes[s]);
        return _mm256_setr_epi64x(static_cast<int64_t>(bytes[0]), static_cast<int64_t>(bytes[1]),
                                  static_cast<int64_t>(bytes[2]), static_cast<int64_t>(bytes[3]));
    }
    VOREL_AVX2 static __m256i repeated(const uint8_t* values) {
        constexpr uint64_t ones = 0x0101010101010101u;
        return _mm256_setr_epi64x(static_cast<int64_t>(values[0] * ones), static_cast<int64_t>(values[1] * ones),
                                  static_cast<int64_t>(values[2] * ones), static_cast<int64_t>(values[3] * ones));
    }
    VOREL_AVX2 static __m256i broadcast(const uint8_t* group) {
        uint64_t bytes;
        std::memcpy(&bytes, group, sizeof bytes);
        return _mm256_set1_epi64x(static_cast<int64_t>(bytes));
    }
    // The largest byte of each slot, into its lowest byte.
    VOREL_AVX2 static __m256i largest(__m256i v) {
        v = _mm256_max_epu8(v, _mm256_srli_epi64(v, 32));
        v = _mm256_max_epu8(v, _mm256_srli_epi64(v, 16));
        return _mm256_max_epu8(v, _mm256_srli_epi64(v, 8));
    }
};
template <>
struct GuessSlots<4> {
    static constexpr int count = 8;
    template <int K>
    VOREL_AVX2 static __m256i shifted(__m256i v) {
        return _mm256_slli_epi32(v, 8 * K);
    }
    VOREL_AVX2 static __m256i gathered(const uint8_t* const* groups) {
        int32_t bytes[count];
        for (int32_t s = 0; s < count; ++s) std::memcpy(&bytes[s], groups[s], sizeof bytes[s]);
        return _mm256_setr_epi32(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    }
    VOREL_AVX2 static __m256i repeated(const uint8_t* values) {
        constexpr uint32_t ones = 0x01010101u;
        int32_t bytes[count];
        for (int32_t s = 0; s < count; ++s) bytes[s] = static_cast<int32_t>(values[s] * ones);
        return _mm256_setr_epi32(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    }
    VOREL_AVX2 static __m256i broadcast(const uint8_t* group) {
        int32_t bytes;
        std::memcpy(&bytes, group, sizeof bytes);
        return _mm256_set1_epi32(bytes);
    }
    VOREL_AVX2 static __m256i largest(__m256i v) {
        v = _mm256_max_epu8(v, _mm256_srli_epi32(v, 16));
        return _mm256_max_epu8(v, _mm256_srli_epi32(v, 8));
    }
};

template <typename Slots, int... K>
VOREL_AVX2 inline __m256i earlier_in_same_slot_cell(__m256i cells, std::integer_sequence<int, K...>) {
    __m256i earlier[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    ((earlier[K & 1] =
          _mm256_sub_epi8(earlier[K & 1], _mm256_cmpeq_epi8(cells, Slots::template shifted<K + 1>(cells)))),
     ...);
    return _mm256_add_epi8(earlier[0], earlier[1]);
}

template <int width>
VOREL_AVX2 void slot_worst_cases(const BlockTable& b, uint8_t* worst) {
    using Slots = GuessSlots<width>;
    constexpr int slots = Slots::count;
    const int32_t n = b.positions;
    uint8_t in_slot[width];
    for (int32_t j = 0; j < width; ++j) in_slot[j] = j < b.count ? 0xFF : 0;
    const __m256i valid = Slots::broadcast(in_slot);
    const __m256i rest = Slots::broadcast(b.rest_cell());
    const __m256i first = Slots::broadcast(b.column(0));
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    for (int32_t x = 0; x < colours; x += slots) {
        // Past the last colour the slots repeat it.
        const uint8_t* colour_columns[slots];
        uint8_t guess[slots], rest_of[slots];
        for (int32_t s = 0; s < slots; ++s) {
            const int32_t c = x + s < colours ? x + s : colours - 1;
            colour_columns[s] = b.column(n + c);
            guess[s] = static_cast<uint8_t>(c);
            rest_of[s] = b.rest_count[c];
        }
        const __m256i colour = Slots::gathered(colour_columns);
        const __m256i not_above =
            _mm256_cmpeq_epi8(_mm256_subs_epu8(colour, Slots::repeated(rest_of)), _mm256_setzero_si256());
        const __m256i total_hit = _mm256_andnot_si256(not_above, _mm256_set1_epi8(count_scale));
        const __m256i exact_hit = _mm256_cmpeq_epi8(first, Slots::repeated(guess));  // -1 on a hit
        const __m256i cells = _mm256_add_epi8(_mm256_add_epi8(rest, total_hit), exact_hit);
        const __m256i most = Slots::largest(_mm256_and_si256(
            earlier_in_same_slot_cell<Slots>(cells, std::make_integer_sequence<int, width - 1>{}), valid));
        alignas(32) uint8_t bytes[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), most);
        for (int32_t s = 0; s < slots && x + s < colours; ++s)
            worst[x + s] = static_cast<uint8_t>(bytes[width * s] + 1);
    }
}

// worst[x]: the worst case of guess (x, rest) for every colour x of a table
// of 1 .. 16 records whose rest cells are worked out.
VOREL_AVX2 void one_group_worst_cases_avx2(const BlockTable& b, uint8_t* worst) {
    // Shifts past the last record compare only with the zeros shifted in.
    if (b.count <= 4) return slot_worst_cases<4>(b, worst);
    if (b.count <= 8) return slot_worst_cases<8>(b, worst);
    if (b.count <= 12) return one_group_worst_with<11>(b, worst);
    return one_group_worst_with<15>(b, worst);
}

template <int K>
VOREL_AVX2 inline __m256i rotated_halves(__m256i v) {
    return _mm256_alignr_epi8(v, v, K);
}

// In each lane, the records of `rotations` (the first group, rotated by 0
// in the low half and by 8 in the high one) that hold the lane's cell of `cells`.
template <int... K>
VOREL_AVX2 inline __m256i matches_across(__m256i cells, __m256i rotations, std::integer_sequence<int, K...>) {
    __m256i across[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    ((across[K & 1] = _mm256_sub_epi8(across[K & 1], _mm256_cmpeq_epi8(cells, rotated_halves<K>(rotations)))), ...);
    return _mm256_add_epi8(across[0], across[1]);
}

// Two lane groups (17 .. 32 records), one guess to a register: each record
// of the second group also shares its cell with every record of the first
// that holds the same, counted against the first group rotated by 0 .. 15
// lanes, eight rotations in each half.
VOREL_AVX2 inline int32_t two_group_most_earlier(const BlockTable& b, int32_t x, __m256i rest_x, __m256i first,
                                                 __m256i high_valid) {
    const __m256i cells = wide_group_cells(b, x, rest_x, first, 0);
    const __m256i within = earlier_in_same_cell_wide(cells, std::make_integer_sequence<int, 15>{});
    const __m256i low = _mm256_permute2x128_si256(cells, cells, 0x00);
    const __m256i high = _mm256_permute2x128_si256(cells, cells, 0x11);
    const __m256i rotations = _mm256_blend_epi32(low, _mm256_alignr_epi8(low, low, 8), 0xF0);
    const __m256i across_both = matches_across(high, rotations, std::make_integer_sequence<int, 8>{});
    const __m128i across_all =
        _mm_add_epi8(_mm256_castsi256_si128(across_both), _mm256_extracti128_si256(across_both, 1));
    const __m128i second = _mm_and_si128(_mm_add_epi8(_mm256_extracti128_si256(within, 1), across_all),
                                         _mm256_castsi256_si128(high_valid));
    __m128i most = _mm_max_epu8(_mm256_castsi256_si128(within), second);
    most = _mm_max_epu8(most, _mm_srli_si128(most, 8));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 4));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 2));
    most = _mm_max_epu8(most, _mm_srli_si128(most, 1));
    return _mm_cvtsi128_si32(most) & 0xFF;
}

// worst[x] as one_group_worst_cases_avx2 gives it, but over the first 32
// records alone, for a table of more than 16 records whose first two lane
// groups have their rest cells worked out.
VOREL_AVX2 void two_group_worst_cases_avx2(const BlockTable& b, uint8_t* worst) {
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7,
                                          8, 9, 10, 11, 12, 13, 14, 15);
    const int32_t second_group = b.count < 2 * block_lane_count ? b.count - block_lane_count : block_lane_count;
    const __m256i high_valid = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(second_group)), lane);
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    for (int32_t x = 0; x < colours; ++x) {
        const __m256i rest_x = _mm256_set1_epi8(static_cast<char>(b.rest_count[x]));
        const __m256i first = _mm256_set1_epi8(static_cast<char>(x));
        worst[x] = static_cast<uint8_t>(two_group_most_earlier(b, x, rest_x, first, high_valid) + 1);
    }
}

}  // namespace
}  // namespace vorel

#endif
