// Code numbering: the colour at position p is digit p of the index in base
// `colours`, position 0 the least significant digit.
//
// Unsigned arithmetic throughout: digits or indexes that are no code of the
// game (reachable only outside the protocol) give some value, never an overflow.
#pragma once

#include <cstdint>

namespace vorel {

// The digits of `index` at positions 0 .. positions-1, into ints or into the
// bytes of a code record.
template <typename Digit>
inline void index_to_digits(int32_t index, int32_t positions, int32_t colours, Digit* digits) {
    const auto q = static_cast<uint32_t>(colours);
    auto rest = static_cast<uint32_t>(index);
    for (int32_t p = 0; p < positions; ++p) {
        digits[p] = static_cast<Digit>(rest % q);
        rest /= q;
    }
}

// Splits `index` into `positions` digits and counts each colour's occurrences,
// `tally_step` per occurrence (1, or count_scale for the scaled tallies of the
// searches). tally[0 .. colours-1] is cleared first.
void split_index(int32_t index, int32_t positions, int32_t colours, int32_t* digits, int32_t* tally,
                 int32_t tally_step = 1);

// The inverse: index = sum of digits[p] * colours^p, accumulated from the last
// position down. Digits may be held in ints or in the bytes of a code record.
template <typename Digit>
inline int32_t digits_to_index(const Digit* digits, int32_t positions, int32_t colours) {
    const auto q = static_cast<uint32_t>(colours);
    uint32_t index = 0;
    for (int32_t p = positions - 1; p >= 0; --p) index = index * q + static_cast<uint32_t>(digits[p]);
    return static_cast<int32_t>(index);
}

}  // namespace vorel
