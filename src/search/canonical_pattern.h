// Canonical patterns: one guess for each way of cutting the n positions into
// runs of one colour. Mask bit j set means the colour drops by one from
// position j to j + 1; position 0 holds colour p (the number of set bits) and
// the last position colour 0. A pattern is admissible when it uses fewer than
// q colours, no run is longer than max_repeat, and runs never get shorter
// towards the last position.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

struct CanonicalPattern {
    int32_t digits[max_positions];
    int32_t counts[max_colours];  // plain counts; colours at or above min(n, q) are 0
    bool admissible;
};

// The pattern of `mask` (bits 0 .. n-2 used) in the current game.
CanonicalPattern pattern_of_mask(int32_t mask);

// The highest mask, 2^(n-1) - 1, where the scan starts.
inline int32_t top_pattern_mask(int32_t positions) { return (1 << (positions - 1)) - 1; }

}  // namespace vorel
