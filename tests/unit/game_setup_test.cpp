// New game: start call, fill pass, both build methods and the report they end with.
#include <gtest/gtest.h>

#include <random>

#include "candidates/setup_passes.h"
#include "support/candidate_model.h"

namespace vorel {
namespace {

using testing::CandidateModel;
using testing::Status;

// No flag bit set: the build pass visits the codes one by one instead of striking sets from a
// filled bitset.
constexpr int32_t code_sweep = 0;
constexpr int32_t subset = VOREL_SETUP_SUBSET_SWEEP;

// Positions, repeat limit and colours, with the results expected for them. A struck set has k + 1
// positions, so 5 positions with limit 2 have 10 sets and need 11 calls, and a limit at or above
// the positions needs just the closing one.
struct SetupCase {
    int32_t n, k, q;
    int32_t count;
    int32_t subset_calls;  // build-pass calls of the subset sweep: one per struck set, plus one
};

// Worked figures, repeat limits at and past the positions, one colour, one position.
const SetupCase setup_cases[] = {
    {4, 4, 6, 1296, 1}, {4, 1, 6, 360, 7}, {4, 2, 6, 1170, 5}, {3, 3, 1, 1, 1},   {1, 0, 5, 0, 2},
    {1, 1, 5, 5, 1},    {2, 1, 3, 6, 2},   {5, 2, 3, 90, 11},  {3, 1, 7, 210, 4}, {6, 6, 2, 64, 1},
};

TEST(GameSetup, BothMethodsBuildTheAdmissibleSet) {
    for (const SetupCase& c : setup_cases) {
        const CandidateModel model = CandidateModel::admissible(c.n, c.k, c.q);
        ASSERT_EQ(model.count(), c.count);
        for (int32_t flags : {code_sweep, subset}) {
            SCOPED_TRACE(::testing::Message() << c.n << "x" << c.q << " k" << c.k << " flags " << flags);
            Status status;
            const int calls = testing::start_game(status, c.n, c.k, c.q, flags, 7);
            EXPECT_EQ(testing::engine_members(), model.member);
            // The bitset ends on a byte boundary only if the code space is a multiple of 8, so the
            // last byte can have spare bits, and these must stay 0.
            EXPECT_EQ(testing::bits_past_code_space(), 0u);
            EXPECT_EQ(status[0], c.count);
            // With an empty set the two methods report different codes, so word 1 is compared only
            // when there is a lowest member.
            if (c.count > 0) {
                EXPECT_EQ(status[1], model.descending().back());
            }
            if (flags == subset) {
                EXPECT_EQ(calls, c.subset_calls);
            }
        }
    }
}

// Compares the formula with the last entry of the descending model for all small games that have
// an admissible code. For 4 different colours it must give 3 + 2 * 6 + 1 * 36 + 0 = 51.
TEST(GameSetup, LowestAdmissibleClosedFormMatchesTheSet) {
    for (int32_t n = 1; n <= 5; ++n)
        for (int32_t q = 1; q <= 5; ++q)
            for (int32_t k = 1; k <= n; ++k) {
                const CandidateModel model = CandidateModel::admissible(n, k, q);
                if (model.count() == 0) continue;
                EXPECT_EQ(lowest_admissible_code(n, k, q), model.descending().back()) << n << q << k;
            }
    EXPECT_EQ(lowest_admissible_code(4, 1, 6), 51);
    EXPECT_EQ(lowest_admissible_code(3, 0, 6), 0);
}

// No code has three different colours out of two. The code sweep then never sets the current code
// and 123 survives, while the subset sweep reports a computed 4 although that code is not
// admissible.
TEST(GameSetup, EmptySetKeepsOrComputesCurrentCode) {
    Status status;
    engine.current_code = 123;
    testing::start_game(status, 3, 1, 2, code_sweep);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 123);
    testing::start_game(status, 3, 1, 2, subset);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 4);
}

// Bit 0 selects the subset sweep and bit 1 the tracking of colour bounds; higher bits are ignored,
// as 4 shows. List mode is switched on beforehand to prove that the start call clears it.
TEST(GameSetup, StartCallReadsFlagsAndWritesNothing) {
    struct FlagCase {
        int32_t word0, subset, track;
    };
    for (const FlagCase& f :
         {FlagCase{3, 1, 1}, FlagCase{4, 0, 0}, FlagCase{1, 1, 0}, FlagCase{2, 0, 1}, FlagCase{-1, 1, 1}}) {
        Status status;
        status[0] = f.word0;
        engine.list_mode = 1;
        tav1(status.data(), 4, 2, 6);
        EXPECT_EQ(engine.subset_sweep, f.subset);
        EXPECT_EQ(engine.track_colour_bounds, f.track);
        EXPECT_EQ(engine.list_mode, 0);
        // A fresh block with the same word 0 is what the status must still look like if the call
        // wrote nothing.
        Status expected;
        expected[0] = f.word0;
        EXPECT_EQ(testing::status_words(status), testing::status_words(expected));
    }
}

TEST(GameSetup, FillPassIsAMarkerPassOverTheBytes) {
    Status status;
    status[0] = code_sweep;
    tav1(status.data(), 4, 4, 6);  // 162 bytes
    status[0] = 100;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    EXPECT_EQ(status[0], -1);
    // The cursor counts the bytes still to fill: 162 - 100 = 62.
    EXPECT_EQ(engine.cursor, 62);
    status[0] = 0;  // no work, not done
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    EXPECT_EQ(status[0], -1);
    // A marker byte behind the bitset shows that a budget far above the remaining 62 bytes does
    // not carry the fill past the end.
    candidate_bits()[162] = 0x77;  // just past the bitset
    status[0] = 1 << 30;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(candidate_bits()[162], 0x77);
    // After the last byte the cursor is set to the code space, from where the build pass counts
    // down.
    EXPECT_EQ(engine.cursor, 1296);
    for (int i = 0; i < 162; ++i) ASSERT_EQ(candidate_bits()[i], 0);
}

TEST(GameSetup, SubsetSweepBytesBeforeTheBuild) {
    Status status;
    // 8 codes, one byte: the start call writes it, the fill pass ends at once even with budget 0.
    status[0] = subset;
    tav1(status.data(), 3, 1, 2);
    EXPECT_EQ(candidate_bits()[0], 255);
    status[0] = 0;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(candidate_bits()[0], 255);
    // 9 codes, two bytes: the last holds one valid bit.
    candidate_bits()[1] = 0xAA;
    status[0] = subset;
    tav1(status.data(), 2, 1, 3);
    EXPECT_EQ(candidate_bits()[1], 1);
    testing::start_game(status, 2, 1, 3, code_sweep);
    EXPECT_EQ(candidate_bits()[1], 0);  // code 8 (colours 2, 2) is not admissible
}

// All 1296 codes are admissible here, so the count after a call equals the codes visited. The
// first 1000 leave the cursor at 296, and a budget of 296 or of 5000 ends at the same total.
TEST(GameSetup, CodeSweepIsACountedPass) {
    Status status;
    status[0] = code_sweep;
    tav1(status.data(), 4, 4, 6);
    status[0] = 1000;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    status[0] = 1000;
    tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
    EXPECT_EQ(status[0], 1000);
    EXPECT_EQ(engine.cursor, 296);
    status[0] = 296;
    tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
    EXPECT_EQ(status[0], 1296);
    EXPECT_EQ(status[1], 0);

    status[0] = code_sweep;
    tav1(status.data(), 4, 4, 6);
    status[0] = 1000;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    status[0] = 5000;
    tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
    EXPECT_EQ(status[0], 1296);
}

// The odometer state a call leaves must be that of the plain sweep, wherever
// the budget ends, and the bitset must not depend on the split.
TEST(GameSetup, CodeSweepSplitsAnyWay) {
    // A fixed seed makes the budgets, and with them any failing split, repeatable.
    std::mt19937 random(7);
    struct Game {
        int32_t n, k, q;
    };
    for (const Game g : {Game{4, 1, 6}, Game{5, 2, 5}, Game{3, 3, 13}, Game{6, 2, 3}, Game{2, 1, 20}, Game{7, 1, 7},
                         Game{4, 4, 6}, Game{3, 9, 7}, Game{7, 7, 5}, Game{1, 1, 9}}) {
        const CandidateModel model = CandidateModel::admissible(g.n, g.k, g.q);
        for (int trial = 0; trial < 4; ++trial) {
            Status status;
            status[0] = code_sweep;
            tav1(status.data(), g.n, g.k, g.q);
            status[0] = 1 << 30;
            tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
            int32_t lowest = engine.current_code;  // the lowest admissible code visited so far
            while (engine.cursor > 0) {
                // The first trial uses budgets of 1 to 3, so calls end at nearly every code; the
                // others use 1 to 200.
                const int32_t budget = static_cast<int32_t>(random() % (trial == 0 ? 3 : 200)) + 1;
                const int32_t from = engine.cursor;
                status[0] = budget;
                tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
                // The call visited the codes from `from - 1` down to the new cursor. The last
                // admissible one among them is the lowest so far; if there was none, the earlier
                // value stays.
                for (int32_t code = from - 1; code >= engine.cursor; --code)
                    if (model.member[static_cast<size_t>(code)]) lowest = code;
                ASSERT_EQ(engine.current_code, lowest);
                int32_t digits[digit_slots], tally[max_colours];
                // Digits and tally must belong to the code at the cursor, the last one visited,
                // because the next call steps on from them.
                split_index(engine.cursor, g.n, g.q, digits, tally);
                for (int32_t p = 0; p < g.n; ++p) ASSERT_EQ(engine.code_digits[p], digits[p]);
                ASSERT_EQ(engine.code_digits[g.n], 0);
                for (int32_t c = 0; c < g.q; ++c) ASSERT_EQ(engine.colour_tally[c], tally[c]);
            }
            EXPECT_EQ(testing::engine_members(), model.member);
            EXPECT_EQ(status[0], model.count());
        }
    }
}

// Four positions have six pairs, and each build call strikes one of them and leaves -1; the
// seventh reports. Word 0 is not set between the calls, so the pass does not depend on a budget.
TEST(GameSetup, SubsetSweepCallsLeaveMinusOneUntilTheEnd) {
    Status status;
    status[0] = subset;
    tav1(status.data(), 4, 1, 6);
    status[0] = 1 << 20;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    for (int i = 0; i < 6; ++i) {
        tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
        ASSERT_EQ(status[0], -1) << i;
    }
    tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
    EXPECT_EQ(status[0], 360);
    EXPECT_EQ(status[1], 51);
    // After the end a build call reports again.
    Status again = status;
    tav1(again.data(), VOREL_SETUP_BUILD, 0, 0);
    EXPECT_EQ(testing::status_words(again), testing::status_words(status));
}

}  // namespace
}  // namespace vorel
