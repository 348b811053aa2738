// The division-free quotient the candidate passes use to jump to a code.
#include <gtest/gtest.h>

#include <random>

#include "candidates/colour_divider.h"

namespace vorel {
namespace {

// Exhaustive near the multiples of q and of its powers, where an error would show
// first, and random elsewhere, up to the largest code space and a little past it.
TEST(ColourDivider, QuotientEqualsDivision) {
    std::mt19937 random(1);
    for (int32_t q = 1; q <= 20; ++q) {
        const ColourDivider divider(q);
        for (int64_t power = q; power <= 134'000'000; power *= (q == 1 ? 2 : q)) {
            for (int64_t m = 1; m * power < 134'217'728 && m <= 64; ++m) {
                for (int64_t delta = -2; delta <= 2; ++delta) {
                    const int64_t x = m * power + delta;
                    if (x < 0 || x >= 134'217'728) continue;
                    ASSERT_EQ(divider.quotient(static_cast<int32_t>(x)), x / q) << x << " / " << q;
                }
            }
        }
        for (int i = 0; i < 20'000; ++i) {
            const int32_t x = static_cast<int32_t>(random() % 134'217'728u);
            ASSERT_EQ(divider.quotient(x), x / q) << x << " / " << q;
        }
        for (int32_t x : {0, 1, 99'999'999, 100'000'000, 134'217'727}) ASSERT_EQ(divider.quotient(x), x / q);
    }
}

}  // namespace
}  // namespace vorel
