/*
 * Checks which combinations of positions, repeat limit and colours are accepted as a game,
 * including extreme integers, and how the size of the code space is bounded.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/game_validity.h"

namespace vorel {
namespace {

TEST(GameValidity, AcceptsExactlyTheSupportedGames) {
    struct Case {
        int32_t positions, max_repeat, colours;
        bool ok;
    };
    const Case cases[] = {
        {1, 0, 1, true},        {8, 8, 10, true},      {4, 4, 6, true},        {6, 100, 20, true},  // 64,000,000 codes
        {0, 1, 6, false},       {9, 1, 2, false},      {4, 1, 0, false},       {4, 1, 21, false},
        {4, -1, 6, false},      {8, 1, 11, false},     {7, 1, 20, false},      {INT_MAX, 1, 2, false},
        {INT_MIN, 1, 2, false}, {4, INT_MAX, 6, true}, {4, 1, INT_MIN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game_within_limits(c.positions, c.max_repeat, c.colours), c.ok)
            << c.positions << " " << c.max_repeat << " " << c.colours;
    // Ten colours at 8 positions give exactly 100,000,000 codes and are accepted; 11 would give
    // 214,358,881, reported as -1.
    EXPECT_EQ(bounded_code_space(8, 10), 100'000'000);
    EXPECT_EQ(bounded_code_space(8, 11), -1);
}

}  // namespace
}  // namespace vorel
