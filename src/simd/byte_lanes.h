// Sixteen byte lanes in the compiler's generic vectors, for the small-set
// rating of the strategy library (library/heuristic_choice.cpp): compiled on
// every target, as SSE2 where the build has it and lane by lane elsewhere.
// The byte masks, which only SSE2 gives in one instruction, exist only there.
#pragma once

#include <cstdint>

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
