// Division of a code index by `colours` through one multiplication.
//
// The passes over the code space split indexes at every jump of the sweep;
// a divide instruction there would cost more than everything else the pass
// does for a code. With m = ceil(2^36 / q), floor(x * m / 2^36) equals
// floor(x / q) for every x below 2^27 (which covers the largest code space of
// 100,000,000) and every q from 1 to 20: the error x * (m - 2^36 / q) / 2^36
// stays below 2^-9, less than the 1/q that separates x / q from the next
// integer. The product stays below 2^63.
#pragma once

#include <cstdint>

namespace vorel {

class ColourDivider {
public:
    explicit ColourDivider(int32_t colours) : magic_(magic_for(colours < 1 ? 1 : colours)) {}

    // x must lie in 0 .. 2^27 - 1.
    int32_t quotient(int32_t x) const { return static_cast<int32_t>((static_cast<uint64_t>(x) * magic_) >> 36); }

private:
    static uint64_t magic_for(int32_t colours) {
        const auto q = static_cast<uint64_t>(colours);
        return ((uint64_t{1} << 36) + q - 1) / q;
    }

    uint64_t magic_;
};

}  // namespace vorel
