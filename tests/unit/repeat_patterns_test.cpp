// Counting the admissible codes, and the repeat pattern of a code.
#include <gtest/gtest.h>

#include "engine/code_numbering.h"
#include "engine/limits.h"
#include "search/repeat_patterns.h"

namespace vorel {
namespace {

int64_t brute_force_admissible(int32_t n, int32_t q, int32_t k) {
    int64_t space = 1;
    for (int32_t p = 0; p < n; ++p) space *= q;
    int64_t admissible = 0;
    for (int64_t index = 0; index < space; ++index) {
        int32_t digits[digit_slots], tally[max_colours];
        split_index(static_cast<int32_t>(index), n, q, digits, tally);
        bool fits = true;
        for (int32_t c = 0; c < q; ++c) fits = fits && tally[c] <= k;
        admissible += fits;
    }
    return admissible;
}

TEST(RepeatPatterns, AdmissibleCodesMatchACount) {
    struct Game {
        int32_t n, q, k;
    };
    for (const Game g : {Game{1, 1, 1}, Game{4, 6, 4}, Game{4, 6, 1}, Game{5, 8, 2}, Game{6, 3, 2}, Game{3, 2, 1},
                         Game{4, 5, 0}, Game{4, 5, -3}, Game{3, 4, 2147483647}, Game{7, 4, 3}})
        EXPECT_EQ(admissible_codes(g.n, g.q, g.k), brute_force_admissible(g.n, g.q, g.k)) << g.n << "x" << g.q << " k" << g.k;
    EXPECT_EQ(admissible_codes(8, 20, 8), 25'600'000'000);
}

TEST(RepeatPatterns, PatternKeepsOnlyHowOftenColoursRepeat) {
    const int32_t aabc[6] = {32, 16, 16, 0, 0, 0}, cbba[6] = {0, 16, 32, 0, 16, 0}, abcd[6] = {16, 16, 16, 16, 0, 0};
    EXPECT_EQ(RepeatPatternOutcomes::pattern_of(aabc, 6, 16), RepeatPatternOutcomes::pattern_of(cbba, 6, 16));
    EXPECT_NE(RepeatPatternOutcomes::pattern_of(aabc, 6, 16), RepeatPatternOutcomes::pattern_of(abcd, 6, 16));
}

}  // namespace
}  // namespace vorel
