/*
 * Checks the count of codes of n positions and q colours in which no colour occurs more than k
 * times, first against fixed values, then by enumerating small games; the factorial is tested on
 * its own.
 */
#include <gtest/gtest.h>

#include "candidates/admissible_count.h"
#include "engine/code_numbering.h"
#include "engine/state_capacities.h"

namespace vorel {
namespace {

TEST(Factorial, Values) {
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(-3), 1);
    EXPECT_EQ(factorial(1), 1);
    EXPECT_EQ(factorial(8), 40320);
}

TEST(CountAdmissible, WorkedValues) {
    struct Case {
        int32_t n, k, q, want;
    };
    // For {4, 2, 6}, 6 * (4 * 5 + 1) = 126 of the 1296 codes hold a colour three or four times,
    // which leaves 1170.
    const Case cases[] = {
        {4, 1, 6, 360}, {4, 2, 6, 1170}, {4, 4, 6, 1296}, {8, 1, 10, 1814400}, {8, 8, 10, 100'000'000},
        {5, 1, 3, 0},   {1, 0, 5, 0},    {3, 3, 1, 1},    {3, 2, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(count_admissible(c.n, c.k, c.q), c.want) << c.n << " " << c.k << " " << c.q;
}

TEST(CountAdmissible, AgreesWithBruteForce) {
    for (int32_t n = 1; n <= 5; ++n) {
        for (int32_t q = 1; q <= 6; ++q) {
            int32_t space = 1;
            for (int32_t p = 0; p < n; ++p) space *= q;
            // Both ends matter: k = 0 admits no code, and k = n + 1 must still give the whole
            // space, as k = n does.
            for (int32_t k = 0; k <= n + 1; ++k) {
                int32_t want = 0;
                for (int32_t i = 0; i < space; ++i) {
                    int32_t digits[digit_slots], tally[max_colours];
                    split_index(i, n, q, digits, tally);
                    bool ok = true;
                    for (int32_t c = 0; c < q; ++c) ok = ok && tally[c] <= k;
                    want += ok;
                }
                EXPECT_EQ(count_admissible(n, k, q), want) << n << " " << k << " " << q;
            }
        }
    }
}

}  // namespace
}  // namespace vorel
