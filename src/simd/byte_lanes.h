// Sixteen byte lanes in the compiler's generic vectors, for the small-set
// rating of the strategy library (library/heuristic_choice.cpp): compiled on
// every target, as SSE2 where the build has it and lane by lane elsewhere.
// The byte masks, which only SSE2 gives in one instruction, exist only there.
#pragma once

#include <cstdint>
#include <utility>

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)
#include <emmintrin.h>
#endif

namespace vorel {

struct ByteLanes {
    using Vector = uint8_t __attribute__((vector_size(16)));
    Vector bytes;

    static ByteLanes splat(int32_t value) {
        Vector lanes = {};
        return {lanes + static_cast<uint8_t>(value)};
    }
    ByteLanes& operator+=(ByteLanes other) {
        bytes += other.bytes;
        return *this;
    }
    friend ByteLanes operator+(ByteLanes a, ByteLanes b) { return {a.bytes + b.bytes}; }
    friend ByteLanes operator|(ByteLanes a, ByteLanes b) { return {a.bytes | b.bytes}; }
};

// The lanes moved `shift` lanes up (kUp) or down, zeros shifted in: a byte
// shift of the whole register on SSE2.
template <int32_t shift, bool kUp>
inline ByteLanes shifted(ByteLanes v) {
#if defined(VOREL_HAVE_SSE2)
    const __m128i bits = (__m128i)v.bytes;
    return {(ByteLanes::Vector)(kUp ? _mm_slli_si128(bits, shift) : _mm_srli_si128(bits, shift))};
#else
    ByteLanes moved{};
    for (int32_t j = 0; j < 16; ++j) {
        const int32_t from = kUp ? j - shift : j + shift;
        if (from >= 0 && from < 16) moved.bytes[j] = v.bytes[from];
    }
    return moved;
#endif
}

// For each lane, how many lanes below it (kUp: lower lanes) or above it hold
// the same byte; no lane may be 0, the byte shifted in.
template <bool kUp, int... shift>
inline ByteLanes equal_lanes_beside(ByteLanes v, std::integer_sequence<int, shift...>) {
    // Two sums, so that the comparisons do not wait on one another's subtraction.
    ByteLanes::Vector sums[2] = {{}, {}};
    ((sums[shift & 1] -= static_cast<ByteLanes::Vector>(v.bytes == shifted<shift + 1, kUp>(v).bytes)), ...);
    return {sums[0] + sums[1]};
}

// 1 in the lanes where `a` and `b` are equal, 0 in the others.
inline ByteLanes ones_where_equal(ByteLanes a, ByteLanes b) {
    return {static_cast<ByteLanes::Vector>(a.bytes == b.bytes) & ByteLanes::splat(1).bytes};
}

// `value` in the lanes where `a` is above `b`, 0 in the others.
inline ByteLanes where_greater(ByteLanes a, ByteLanes b, ByteLanes value) {
    return {static_cast<ByteLanes::Vector>(a.bytes > b.bytes) & value.bytes};
}

inline ByteLanes lane_min(ByteLanes a, ByteLanes b) { return {a.bytes < b.bytes ? a.bytes : b.bytes}; }

#if defined(VOREL_HAVE_SSE2)
// Bit j set where lane j of `a` equals that of `b`.
inline uint32_t equal_lane_mask(ByteLanes a, ByteLanes b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(static_cast<__m128i>(a.bytes == b.bytes)));
}

// Whether some lane of the first `kVectors` of `lanes` equals that of `value`.
template <int32_t kVectors>
bool some_lane_equal(const ByteLanes* lanes, ByteLanes value) {
    ByteLanes::Vector any = static_cast<ByteLanes::Vector>(lanes[0].bytes == value.bytes);
    for (int32_t h = 1; h < kVectors; ++h) any |= static_cast<ByteLanes::Vector>(lanes[h].bytes == value.bytes);
    return _mm_movemask_epi8((__m128i)any) != 0;
}
#endif

}  // namespace vorel
