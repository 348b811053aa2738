/*
 * Builds the run pattern a mask encodes, then marks it admissible only if its counts pass the
 * current game's limits.
 */
#include "search/canonical_pattern.h"

#include "engine/engine_state.h"

namespace vorel {

CanonicalPattern pattern_of_mask(int32_t mask) {
    const int32_t n = engine.positions;
    const int32_t q = engine.colours;
    const int32_t used = n < q ? n : q;  // min(n, q): the colours a pattern can hold
    CanonicalPattern pattern{};
    const auto drops = static_cast<uint32_t>(mask) & static_cast<uint32_t>(top_pattern_mask(n));
    const int32_t top = __builtin_popcount(drops);
    if (top >= q) return pattern;  // needs more colours than the game has
    int32_t colour = top;
    for (int32_t i = 0; i < n; ++i) {
        // For n = 4, mask 0b011 starts at colour 2 and gives digits 2, 1, 0, 0.
        if (i > 0) colour -= static_cast<int32_t>((drops >> (i - 1)) & 1u);
        pattern.digits[i] = colour;
        ++pattern.counts[colour];
    }
    for (int32_t c = 0; c < used; ++c) {
        if (pattern.counts[c] > engine.max_repeat) return pattern;
        // Colour 0 is the last run, so counts may not rise with c: 2, 2, 1, 0 fails at c = 2.
        if (c > 0 && pattern.counts[c] > pattern.counts[c - 1]) return pattern;
    }
    pattern.admissible = true;
    return pattern;
}

}  // namespace vorel
