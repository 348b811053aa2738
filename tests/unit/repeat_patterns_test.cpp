// The repeat pattern of a code.
#include <gtest/gtest.h>

#include "engine/code_numbering.h"
#include "engine/state_capacities.h"
#include "search/repeat_patterns.h"

namespace vorel {
namespace {

TEST(RepeatPatterns, PatternKeepsOnlyHowOftenColoursRepeat) {
    // The first two arrays hold 0 three times, 16 twice and 32 once in different orders, so their
    // patterns match; the third has counts 4 and 2, so its pattern differs.
    const int32_t aabc[6] = {32, 16, 16, 0, 0, 0}, cbba[6] = {0, 16, 32, 0, 16, 0}, abcd[6] = {16, 16, 16, 16, 0, 0};
    EXPECT_EQ(RepeatPatternOutcomes::pattern_of(aabc, 6, 16), RepeatPatternOutcomes::pattern_of(cbba, 6, 16));
    EXPECT_NE(RepeatPatternOutcomes::pattern_of(aabc, 6, 16), RepeatPatternOutcomes::pattern_of(abcd, 6, 16));
}

}  // namespace
}  // namespace vorel
