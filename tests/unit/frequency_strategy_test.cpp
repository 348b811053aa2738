// tav4 type 4, the frequency strategy: the worked games, the chunking of the
// scan, a straightforward model of the ranking for the fast bitset scan to
// agree with, and calls outside the protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/random_choice.h"
#include "engine/scoring.h"
#include "strategies/knowledge_analysis.h"
#include "strategies/opening_patterns.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"

namespace vorel {
namespace {

using testing::set_all_admissible;
using testing::set_candidates;
using testing::Status;

// Far above every code space and list length used here (5 positions of 8 colours have 32,768
// codes), so a single continuation call with it can finish a whole pass.
constexpr int32_t huge_budget = 1 << 30;

// Builds a filter that keeps the codes giving this answer to `guess`. `total` includes the exact
// hits, so 3 exact and 1 colour hit is written 3, 4. The arguments are captured by value, because
// the filter is used after this function has returned.
testing::CandidateFilter answered(int32_t guess, int32_t exact, int32_t total, int32_t positions, int32_t colours) {
    return [=](int32_t index, const int32_t*) {
        return score_indexes(guess, index, positions, colours) == Answer{exact, total};
    };
}

// Preparation and continuation calls with a fixed budget; returns the proposal
// and counts the continuation calls.
int32_t propose(int32_t budget, int* calls = nullptr) {
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
    int made = 0;
    // Word 0 is the budget on the way in and the result on the way out, so it has to be set again
    // before each call. At least one call is made even for an empty set, and the limit on calls
    // keeps a scan that never completes from hanging the test.
    do {
        ++made;
        status[0] = budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
    } while (status[0] == VOREL_PENDING && made < 100'000);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(status[1], engine.current_code);
    if (calls) *calls = made;
    return status[1];
}

// Seeding before every proposal makes the result independent of earlier draws. The flag is cleared
// afterwards because the engine is shared by the tests, and the others expect unrandomised scans.
int32_t propose_random() {
    engine.randomize = 1;
    seed_random(1);  // the generator as right after load
    const int32_t guess = propose(huge_budget);
    engine.randomize = 0;
    return guess;
}

// With all 1296 codes open, each colour stands at each position in 216 of them, so every code
// scores 4 * 216 = 864 and only the distance decides. With repeat limit 2 the sum is 4 * 1170 / 6
// = 780, with limit 1 it is 4 * 360 / 6 = 240. Code 51 has the digits 3, 2, 1, 0, the lowest with
// four different colours.
TEST(FrequencyStrategy, WorkedGames) {
    engine.randomize = 0;
    set_all_admissible(4, 4, 6);
    EXPECT_EQ(propose(huge_budget), 7);
    EXPECT_EQ(engine.best_score, 864);
    EXPECT_EQ(engine.best_distance, 0);
    set_all_admissible(4, 2, 6);
    EXPECT_EQ(propose(huge_budget), 7);
    EXPECT_EQ(engine.best_score, 780);
    set_all_admissible(4, 1, 6);
    EXPECT_EQ(propose(huge_budget), 51);
    EXPECT_EQ(engine.best_score, 240);

    for (bool list_mode : {false, true}) {
        // Code 7 has the digits 1, 1, 0, 0. One exact hit and nothing else leaves 4 places for the
        // hit and 4 other colours at the remaining three positions: 4 * 64 = 256. The hit's cell
        // counts 64 codes and each other cell 48, so every candidate scores 64 + 3 * 48 = 208.
        set_candidates(4, 4, 6, answered(7, 1, 1, 4, 6), list_mode);
        ASSERT_EQ(engine.candidate_count, 256);
        EXPECT_EQ(propose(huge_budget), 86) << "list mode " << list_mode;
        EXPECT_EQ(engine.best_score, 208);
        EXPECT_EQ(engine.best_distance, 4);
    }
}

// Reads the profile straight after the preparation, before any continuation call. Entry j stands
// for the colours used j times: four unused and two used twice, which is the shape of code 7.
TEST(FrequencyStrategy, PatternProfileOfTheOpening) {
    set_all_admissible(4, 4, 6);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
    const int32_t want[] = {-4, 0, -2, 0, 0};  // profile 4, 0, 2, 0, 0, kept negated
    for (int32_t j = 0; j <= 4; ++j) EXPECT_EQ(engine.guess_digits[j], want[j]) << j;
}

// The scan ends at its origin and a later tie wins. From 502 the lowest two-pair code at or above
// the origin is therefore chosen: 504, with digits 0, 0, 2, 2. In list mode the origin is an index
// into the 256 entries, not a code.
TEST(FrequencyStrategy, RandomOrigins) {
    set_all_admissible(4, 4, 6);
    EXPECT_EQ(propose_random(), 504);
    EXPECT_EQ(engine.scan_origin, 502);
    set_candidates(4, 4, 6, answered(7, 1, 1, 4, 6), true);
    EXPECT_EQ(propose_random(), 136);
    EXPECT_EQ(engine.scan_origin, 230);
}

// A budget of 100 splits the bitset scan of 1296 codes into 13 calls, while the list with its one
// entry is done in the first. Both have to end on the same code.
TEST(FrequencyStrategy, SingleCandidate) {
    for (bool list_mode : {false, true}) {
        set_candidates(
            4, 4, 6, [](int32_t i, const int32_t*) { return i == 1000; }, list_mode);
        EXPECT_EQ(propose(100), 1000);
        EXPECT_EQ(engine.best_distance, 0);
    }
}

// Three positions cannot hold different colours when there are only two, so the set is empty
// although the filter keeps everything.
TEST(FrequencyStrategy, NoCandidateInBitsetMode) {
    set_candidates(3, 1, 2, [](int32_t, const int32_t*) { return true; });  // nothing admissible
    engine.current_code = engine.code_handed_back = 5;
    EXPECT_EQ(propose(3), 5);
    EXPECT_EQ(engine.candidate_count, 0);
}

// With no candidate the scan takes nothing and reports current_code as it
// stood before the preparation. A code-space lap left unfinished over an
// empty set has taken every admissible code it met, so current_code is the
// last of them: from 1295 down, the code at `budget` codes into the lap.
TEST(FrequencyStrategy, NoCandidateAfterAnAbandonedLapReportsItsLastCode) {
    struct Case {
        int32_t lap_budget, proposal;
    };
    // Each proposal is 1296 minus the lap's budget: 10 codes down from 1295 end at 1286.
    const Case cases[] = {{1, 1295}, {10, 1286}, {100, 1196}, {700, 596}, {1295, 1}, {1296, 0}};
    for (const Case& c : cases) {
        Status status;
        testing::start_game(status, 4, 4, 6);
        // The first answer leaves 500 as the only candidate and the second contradicts it. That
        // gives an empty set with a known current code of 500, which the lap then moves.
        testing::apply_answer(status, 500, 4, 4, 1296);
        ASSERT_EQ(status[0], 1);
        testing::apply_answer(status, 500, 3, 4, 1296);  // no code answers 3 exact, 1 colour hit
        ASSERT_EQ(status[0], 0);
        ASSERT_EQ(status[1], 500);
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        status[0] = c.lap_budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        // Only a budget of 1296 covers the whole code space in one call; the smaller ones leave
        // the lap pending when the frequency search takes over.
        ASSERT_EQ(status[0], c.lap_budget < 1296 ? VOREL_PENDING : 0) << c.lap_budget;
        EXPECT_TRUE(testing::run_search(status, VOREL_STRATEGY_FREQUENCY, 7));
        EXPECT_EQ(status[0], 0) << c.lap_budget;
        EXPECT_EQ(status[1], c.proposal) << c.lap_budget;
    }
}

// In bitset mode a unit is one code, candidate or not, so the number of calls is 1296 / budget
// rounded up: 260 for 5, 21 for 64, 2 for 1295 and 1 for 5000. The proposal must not depend on the
// split.
TEST(FrequencyStrategy, ChunkingUsesEveryUnitOnce) {
    set_candidates(4, 4, 6, answered(7, 1, 1, 4, 6));
    for (int32_t budget : {1, 5, 8, 64, 1295, 1296, 5000}) {
        int calls = 0;
        EXPECT_EQ(propose(budget, &calls), 86) << budget;
        EXPECT_EQ(calls, (1296 + budget - 1) / budget) << budget;
    }
    set_candidates(4, 4, 6, answered(7, 1, 1, 4, 6), true);
    int calls = 0;
    EXPECT_EQ(propose(10, &calls), 86);
    EXPECT_EQ(calls, 26);  // 256 entries
}

// A fresh status block holds 0x5A5A5A5A in every word, which makes any write visible. The
// preparation must leave all words alone, and a call with no budget may change only word 0, to
// pending.
TEST(FrequencyStrategy, PreparationAndEmptyBudgetsLeaveTheStatusBlock) {
    set_all_admissible(4, 4, 6);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
    for (int w = 0; w < VOREL_STATUS_WORDS; ++w) ASSERT_EQ(status[w], 0x5A5A5A5A) << w;
    for (int32_t budget : {0, -5}) {
        status[0] = budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
        EXPECT_EQ(status[0], -1);
        EXPECT_EQ(engine.cursor, 0);
        for (int w = 1; w < VOREL_STATUS_WORDS; ++w) ASSERT_EQ(status[w], 0x5A5A5A5A) << w;
    }
}

TEST(FrequencyStrategy, EmptyListCompletesAtOnce) {
    set_candidates(
        4, 4, 6, [](int32_t, const int32_t*) { return false; }, true);
    engine.current_code = engine.code_handed_back = 42;
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
    status[0] = 0;  // even without budget: there is nothing left to do
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 42);
}

TEST(FrequencyStrategy, ContinuationOutsideTheProtocolStaysInBounds) {
    struct Case {
        bool list_mode;
        int32_t cursor, origin;
    };
    // In each row the cursor or the origin lies outside its range. The first value past the end is
    // 1296 for codes and 256 for list entries.
    const Case cases[] = {{false, -1, 0}, {false, 1296, 0}, {false, 5, 1296}, {false, 5, -3},
                          {true, 256, 0}, {true, -8, 3},    {true, 3, 300},   {true, 0x7FFFFFFF, 0}};
    for (const Case& c : cases) {
        set_candidates(4, 4, 6, answered(7, 1, 1, 4, 6), c.list_mode);
        engine.cursor = c.cursor;
        engine.scan_origin = c.origin;
        // Two different values show which field the proposal comes from: the call must report this
        // one, not `current_code`.
        engine.code_handed_back = 17;
        engine.current_code = 99;  // where an unfinished pass may have left it
        Status status;
        status[0] = huge_budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
        EXPECT_EQ(status[0], 256) << c.cursor << " " << c.origin;
        EXPECT_EQ(status[1], 17);
    }
    // A count beyond the list's capacity: the scan covers the capacity and ends.
    set_candidates(4, 4, 6, answered(7, 1, 1, 4, 6), true);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
    engine.candidate_count = 0x7FFFFFFF;
    status[0] = huge_budget;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
    // The count is reported as it stands, even though the scan did not visit that many entries.
    EXPECT_EQ(status[0], 0x7FFFFFFF);
    // No game at all: nothing to scan.
    engine.positions = 0;
    engine.candidate_count = 3;
    status[0] = huge_budget;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
    EXPECT_EQ(status[0], 3);
}

// The ranking written the plain way: every code split by division, the
// profile counted over all colours, visiting order spelled out.
int32_t model_choice(int32_t origin) {
    const int32_t n = engine.positions, q = engine.colours;
    const int32_t outcome = analyse_knowledge();
    const int32_t open = engine.open_positions, live = engine.live_colours;
    // `profile[j]` is the number of live colours that should fill exactly j of the open positions.
    int32_t profile[9] = {};
    if (outcome == knowledge_nothing_open) {
        profile[0] = live;
    } else {
        int32_t slots[8], slots_of[20] = {};
        // The pattern gives a colour slot for each open position. Counting the uses of each slot,
        // and then the slots with equal use, gives the profile: for the 4x6 opening two slots are
        // used twice and four not at all, hence 4, 0, 2, 0, 0.
        decode_pattern(pattern_byte(live, open, engine.repeat_cap), open, slots);
        for (int32_t i = 0; i < open; ++i) ++slots_of[slots[i]];
        for (int32_t r = 0; r < live; ++r) ++profile[slots_of[r]];
    }
    std::vector<int32_t> order;
    if (engine.list_mode) {
        for (int32_t i = 0; i < engine.candidate_count; ++i)
            order.push_back(engine.candidate_list[(origin + i) % engine.candidate_count]);
    } else {
        // Visits the codes downward from one below the origin and reaches the origin last. The
        // code space is added because the C++ remainder can be negative: origin 0 with i = 1 gives
        // -1, which becomes 1295.
        for (int32_t i = 1; i <= engine.code_space; ++i) {
            const int32_t code = ((origin - i) % engine.code_space + engine.code_space) % engine.code_space;
            if ((candidate_bits()[code >> 3] >> (code & 7)) & 1) order.push_back(code);
        }
    }
    // The starting distance is larger than any real one, so the first visited code is always
    // taken. With no candidate the loop does not run and the current code is returned.
    int32_t best_score = 0, best_distance = 1000, best = engine.current_code;
    for (int32_t code : order) {
        int32_t digits[9], tally[20];
        split_index(code, n, q, digits, tally);
        int32_t score = 0;
        for (int32_t p = 0; p < n; ++p) score += engine.cell_counts[digits[p]][p];
        if (score < best_score) continue;
        int32_t distance = 0;
        // With a repeat limit of 1 or less the distance stays 0 and the score alone ranks the
        // codes.
        if (engine.max_repeat > 1) {
            for (int32_t j = 0; j <= open; ++j) {
                int32_t with_j = 0;
                // The fixed positions are taken off first, so only a colour's uses at open
                // positions are compared with j; each match adds 1.
                for (int32_t c = 0; c < q; ++c) with_j += tally[c] - engine.fixed_count[c] == j;
                distance += std::abs(with_j - profile[j]);
            }
        }
        // Equal score and equal distance do not skip the code, so the last one in visiting order
        // wins. This is why the opening from origin 0 is 7, the lowest two-pair code.
        if (score == best_score && distance > best_distance) continue;
        best_score = score, best_distance = distance, best = code;
    }
    return best;
}

TEST(FrequencyStrategy, FastScanAgreesWithPlainModel) {
    struct Game {
        int32_t positions, max_repeat, colours;
        int32_t guess, exact, total;  // exact -1: right after setup
    };
    const Game games[] = {
        {4, 4, 6, 0, -1, 0},   {4, 4, 6, 7, 1, 1},  {4, 4, 6, 7, 0, 0},   {5, 5, 8, 83, 4, 4},
        {5, 5, 8, 1000, 2, 4}, {5, 2, 8, 83, 1, 3}, {7, 7, 4, 300, 5, 6}, {7, 7, 4, 300, 0, 2},
        {6, 3, 3, 100, 2, 4},  {8, 8, 2, 77, 6, 6}, {3, 3, 1, 0, -1, 0},  {5, 5, 8, 4681, 3, 3},
    };
    for (const Game& g : games) {
        const auto keep = g.exact < 0 ? testing::CandidateFilter([](int32_t, const int32_t*) { return true; })
                                      : answered(g.guess, g.exact, g.total, g.positions, g.colours);
        set_candidates(g.positions, g.max_repeat, g.colours, keep);
        const int32_t space = engine.code_space;
        // Covers both ends and the middle of the code space, then the first and the last code of a
        // byte: for 1296 codes these are 432 and 263.
        for (int32_t origin : {0, 1, space - 1, space / 2, (space / 3) & ~7, (space / 5) | 7}) {
            // Tiny games do not have all these origins; a code space of 1 leaves only origin 0.
            if (origin < 0 || origin >= space) continue;
            const int32_t want = model_choice(origin);
            // The budgets lie on and beside the sizes of a byte and a 64-bit word, so that calls
            // end inside such a unit as well as at its edge.
            for (int32_t budget : {1, 7, 8, 9, 63, 64, 200, huge_budget}) {
                Status status;
                tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
                // Replaces the prepared starting point. Cursor, origin, digits and tally have to
                // describe the same code, or the scan would start from a state that does not fit
                // its position.
                engine.scan_origin = engine.cursor = origin;
                split_index(origin, g.positions, g.colours, engine.code_digits, engine.colour_tally);
                int calls = 0;
                do {
                    ++calls;
                    status[0] = budget;
                    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
                } while (status[0] == VOREL_PENDING);
                ASSERT_EQ(status[1], want) << g.positions << "x" << g.colours << " answer " << g.exact << "," << g.total
                                           << " origin " << origin << " budget " << budget;
                ASSERT_EQ(calls, (space + int64_t{budget} - 1) / budget) << origin << " " << budget;
            }
        }
    }
}

}  // namespace
}  // namespace vorel
