// Thirty-two byte lanes on AVX2, for the small-set rating of the strategy
// library (strategy_library/heuristic_choice.cpp): the lanes of a set's
// columns compared with one answer give a 32-bit mask whose population count
// is the answer's part, two instructions where the 16-lane path needs a
// table. Call only when processor_has_wide_byte_lanes().
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_AVX2)

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "simd/byte_lanes.h"

// POPCNT comes with every processor that has AVX2, but is a separate feature
// to the compiler; both are checked before these paths run.
#define VOREL_AVX2_POPCNT __attribute__((target("avx2,popcnt")))

namespace vorel {

inline bool processor_has_wide_byte_lanes() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

struct WideByteLanes {
    __m256i bytes;

    VOREL_AVX2_POPCNT static WideByteLanes load(const uint8_t* from) {
        return {_mm256_load_si256(reinterpret_cast<const __m256i*>(from))};
    }
    VOREL_AVX2_POPCNT void store(uint8_t* to) const { _mm256_store_si256(reinterpret_cast<__m256i*>(to), bytes); }
    VOREL_AVX2_POPCNT static WideByteLanes splat(int32_t value) { return {_mm256_set1_epi8(static_cast<char>(value))}; }
};

VOREL_AVX2_POPCNT inline WideByteLanes operator+(WideByteLanes a, WideByteLanes b) {
    return {_mm256_add_epi8(a.bytes, b.bytes)};
}

// 1 in the lanes where `a` and `b` are equal, 0 in the others: the
// comparison's all-ones lanes are -1, so subtracting them counts.
VOREL_AVX2_POPCNT inline WideByteLanes plus_one_where_equal(WideByteLanes sum, WideByteLanes a, WideByteLanes b) {
    return {_mm256_sub_epi8(sum.bytes, _mm256_cmpeq_epi8(a.bytes, b.bytes))};
}

VOREL_AVX2_POPCNT inline WideByteLanes lane_min(WideByteLanes a, WideByteLanes b) {
    return {_mm256_min_epu8(a.bytes, b.bytes)};
}

// `value` in the lanes where `a` is above `b`, 0 in the others. Unsigned:
// a colour held 8 times is 128 in the records, so the signed comparison of
// AVX2 would not do.
VOREL_AVX2_POPCNT inline WideByteLanes where_greater(WideByteLanes a, WideByteLanes b, WideByteLanes value) {
    const __m256i not_above = _mm256_cmpeq_epi8(_mm256_subs_epu8(a.bytes, b.bytes), _mm256_setzero_si256());
    return {_mm256_andnot_si256(not_above, value.bytes)};
}

// Bit j set where lane j of `a` equals that of `b`.
VOREL_AVX2_POPCNT inline uint32_t equal_lane_mask(WideByteLanes a, WideByteLanes b) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a.bytes, b.bytes)));
}

VOREL_AVX2_POPCNT inline int32_t bits_set(uint32_t mask) { return __builtin_popcount(mask); }

VOREL_AVX2_POPCNT inline WideByteLanes operator|(WideByteLanes a, WideByteLanes b) {
    return {_mm256_or_si256(a.bytes, b.bytes)};
}

// How many distinct values below 64 the lanes of `words` hold; lanes of 64
// or more count for none. Four lanes at a time become four shifts of one
// bit, whose union has a bit per value.
VOREL_AVX2_POPCNT inline int32_t distinct_below_64(const WideByteLanes* words, int32_t count) {
    const __m256i one = _mm256_set1_epi64x(1);
    __m256i seen[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    const auto add = [&](int32_t to, __m128i four) VOREL_AVX2_POPCNT {
        seen[to] = _mm256_or_si256(seen[to], _mm256_sllv_epi64(one, _mm256_cvtepu8_epi64(four)));
    };
    for (int32_t w = 0; w < count; ++w) {
        const __m128i halves[2] = {_mm256_castsi256_si128(words[w].bytes), _mm256_extracti128_si256(words[w].bytes, 1)};
        for (const __m128i half : halves) {
            add(0, half);
            add(1, _mm_srli_si128(half, 4));
            add(0, _mm_srli_si128(half, 8));
            add(1, _mm_srli_si128(half, 12));
        }
    }
    const __m256i both = _mm256_or_si256(seen[0], seen[1]);
    __m128i half = _mm_or_si128(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
    half = _mm_or_si128(half, _mm_unpackhi_epi64(half, half));
    return __builtin_popcountll(static_cast<unsigned long long>(_mm_cvtsi128_si64(half)));
}

template <int... shift>
VOREL_AVX2_POPCNT inline __m256i equal_lanes_shifted(__m256i lanes, __m256i start,
                                                     std::integer_sequence<int, shift...>) {
    __m256i sums[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    ((sums[shift & 1] =
          _mm256_sub_epi8(sums[shift & 1], _mm256_cmpeq_epi8(lanes, _mm256_slli_si256(start, shift + 1)))),
     ...);
    return _mm256_add_epi8(sums[0], sums[1]);
}

// For each of 16 lanes, how many lanes below it hold the same byte (no lane
// may be 0), as equal_lanes_beside<true> gives it: the two halves of one
// 256-bit register take the shifts 1 .. 8 and 9 .. 16 at once.
VOREL_AVX2_POPCNT inline ByteLanes equal_lanes_below(ByteLanes v) {
    const __m128i x = reinterpret_cast<__m128i>(v.bytes);
    const __m256i both = _mm256_set_m128i(x, x), start = _mm256_set_m128i(_mm_slli_si128(x, 8), x);
    const __m256i sums = equal_lanes_shifted(both, start, std::make_integer_sequence<int, 8>{});
    const __m128i total = _mm_add_epi8(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return {reinterpret_cast<ByteLanes::Vector>(total)};
}

VOREL_AVX2_POPCNT inline ByteLanes low_lanes(WideByteLanes v) {
    return {reinterpret_cast<ByteLanes::Vector>(_mm256_castsi256_si128(v.bytes))};
}

// The sum over the 16 lanes of tables[.][index]: byte b of each value in
// tables[b]; lanes whose index has its top bit set add nothing.
VOREL_AVX2_POPCNT inline int64_t sum_of_steps(ByteLanes index, const uint8_t (*tables)[16]) {
    const __m128i lanes = reinterpret_cast<__m128i>(index.bytes), zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (int32_t b = 0; b < 4; ++b) {
        const __m128i bytes = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(tables[b])), lanes);
        sums = _mm_add_epi64(sums, _mm_slli_epi64(_mm_sad_epu8(bytes, zero), 8 * b));
    }
    return _mm_cvtsi128_si64(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums)));
}

}  // namespace vorel

#endif
