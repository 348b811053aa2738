// Code numbering, the scoring rule and the downward sweep.
#include <gtest/gtest.h>

#include <vector>

#include "engine/code_numbering.h"
#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"

namespace vorel {
namespace {

// Checks the conversion between indexes and digits, the scoring of code pairs, and a sweep that
// counts down through the codes while updating digits and tally step by step. The sweep takes its
// game from the global engine state, so set_game must run before sweep_start; splitting and
// scoring get positions and colours as arguments. sweep_start puts the counter at the code space,
// and each sweep_step lowers it by one and leaves the digits and tally of the code it now names.
void set_game(int32_t positions, int32_t colours) {
    engine.positions = positions;
    engine.colours = colours;
    engine.last_colour = colours - 1;
    int32_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    engine.code_space = space;
}

TEST(CodeNumbering, IndexesAndDigits) {
    int32_t digits[digit_slots], tally[max_colours];
    split_index(0, 4, 6, digits, tally);
    EXPECT_EQ(tally[0], 4);
    // 1295 is 6^4 - 1, the highest index, so all four digits are the last colour.
    split_index(1295, 4, 6, digits, tally);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(digits[p], 5);
    EXPECT_EQ(tally[5], 4);
    // Position 0 is the lowest digit, so index 1 changes that position and no other.
    split_index(1, 4, 6, digits, tally);
    EXPECT_EQ(digits[0], 1);
    EXPECT_EQ(digits[1], 0);
    // 51 = 3 + 2 * 6 + 1 * 36 + 0 * 216. The last argument is what each position adds to its
    // colour's tally, hence 16 for a single 3.
    split_index(51, 4, 6, digits, tally, 16);
    EXPECT_EQ((std::vector<int32_t>(digits, digits + 4)), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(tally[3], 16);
    EXPECT_EQ(digits_to_index(digits, 4, 6), 51);
}

TEST(Scoring, WorkedExamplesAndSymmetry) {
    // Two positions, index = c0 + 2 c1 with two colours.
    EXPECT_EQ(score_indexes(0 + 2 * 1, 1 + 2 * 0, 2, 2), (Answer{0, 2}));
    // Codes (0, 0) and (0, 1) agree at position 0 and share one colour 0; total_hits includes the
    // exact hit, so both counts are 1.
    EXPECT_EQ(score_indexes(0, 0 + 2 * 1, 2, 2), (Answer{1, 1}));
    for (int32_t g = 0; g < 216; ++g) {
        // A step of 7 shares no factor with 6, so the sampled codes still run through all the
        // colours at position 0.
        for (int32_t c = 0; c < 216; c += 7) {
            const Answer a = score_indexes(g, c, 3, 6);
            EXPECT_EQ(a, score_indexes(c, g, 3, 6));
            EXPECT_LE(a.exact_hits, a.total_hits);
            EXPECT_LE(a.total_hits, 3);
        }
        EXPECT_EQ(score_indexes(g, g, 3, 6), (Answer{3, 3}));
    }
}

// Walks the whole sweep and checks every visited code against division.
void expect_sweep_matches_division(int32_t positions, int32_t colours) {
    set_game(positions, colours);
    int32_t digits[digit_slots], tally[max_colours];
    int32_t counter = 0;
    sweep_start(digits, tally, counter);
    ASSERT_EQ(counter, engine.code_space);
    int32_t visits = 0;
    while (counter > 0) {
        // The counter starts one past the highest code, so the step comes before the comparison
        // and code 0 is still checked when the loop ends.
        sweep_step(digits, tally, counter);
        ++visits;
        int32_t want_digits[digit_slots], want_tally[max_colours];
        split_index(counter, positions, colours, want_digits, want_tally);
        for (int32_t p = 0; p < positions; ++p) ASSERT_EQ(digits[p], want_digits[p]) << counter;
        for (int32_t c = 0; c < colours; ++c) ASSERT_EQ(tally[c], want_tally[c]) << counter;
    }
    EXPECT_EQ(visits, engine.code_space);
    // The bound includes the stop digit at index positions, which must also be 0 after the last
    // code.
    for (int32_t p = 0; p <= positions; ++p) EXPECT_EQ(digits[p], 0);
}

TEST(DownwardSweep, VisitsEveryCodeWithExactDigitsAndTally) {
    expect_sweep_matches_division(4, 6);
    expect_sweep_matches_division(3, 5);
    expect_sweep_matches_division(8, 2);  // the stop digit is the ninth entry
    expect_sweep_matches_division(1, 7);
}

TEST(DownwardSweep, OneColourVisitsIndexZeroOnce) {
    set_game(5, 1);
    int32_t digits[digit_slots], tally[max_colours];
    int32_t counter = 0;
    sweep_start(digits, tally, counter);
    ASSERT_EQ(counter, 1);
    sweep_step(digits, tally, counter);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(tally[0], 5);
}

TEST(DownwardSweep, TwoColoursStartValueIsTheLastColourSlot) {
    set_game(3, 2);
    int32_t digits[digit_slots], tally[max_colours];
    int32_t counter = 0;
    sweep_start(digits, tally, counter);
    // The start tally is not that of the first code visited: the step to code 7, digits (1, 1, 1),
    // turns 2 and 1 into 0 and 3.
    EXPECT_EQ(tally[0], 2);
    EXPECT_EQ(tally[1], 1);
    sweep_step(digits, tally, counter);
    EXPECT_EQ(tally[1], 3);
    EXPECT_EQ(tally[0], 0);
}

TEST(DownwardSweep, ScaledTallyStepsBySixteen) {
    set_game(3, 4);
    int32_t digits[digit_slots], tally[max_colours];
    int32_t counter = 0;
    // Start and step need the same scale, or the tally would mix units. The first two codes are
    // 63, digits (3, 3, 3), and 62, digits (2, 3, 3), giving 48, then 32 and 16.
    sweep_start<16>(digits, tally, counter);
    sweep_step<16>(digits, tally, counter);
    EXPECT_EQ(tally[3], 48);
    sweep_step<16>(digits, tally, counter);
    EXPECT_EQ(tally[3], 32);
    EXPECT_EQ(tally[2], 16);
}

}  // namespace
}  // namespace vorel
