// Calls outside the protocol: they may give meaningless results, but must stay
// inside the engine's storage (UBSan checks the array bounds) and end.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/candidate_model.h"

namespace vorel {
namespace {

using testing::Status;

TEST(CandidateRobustness, CallsBeforeAnyGame) {
    reset_engine_state();
    Status status;
    status[0] = 50;
    tav2(status.data(), 0, 0, 0);  // continuation with no pass
    EXPECT_EQ(status[0], 0);
    for (int32_t operation : {0, 1, 2}) {
        status[0] = 10;
        status[1] = 5;
        tav3(status.data(), 1, 1, operation);
        tav3(status.data(), 0, 0, operation);
    }
    EXPECT_EQ(engine.list_mode, 0);  // that continuation had no start call: it recorded no list
    status[0] = 10;
    tav2(status.data(), 0, 0, 0);
    EXPECT_EQ(status[0], 0);
    status[0] = 10;
    tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    EXPECT_EQ(status[0], 0);
    status[0] = 10;
    tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
    EXPECT_EQ(status[0], 0);
}

struct Refused {
    int32_t n, k, q;
};

TEST(CandidateRobustness, GamesOutsideTheLimitsAreEmpty) {
    for (const Refused r : {Refused{9, 2, 4}, Refused{4, 2, 0}, Refused{4, 2, 21}, Refused{8, 8, 11}, Refused{3, 1, -6},
                            Refused{40, 1, 2}}) {
        for (int32_t flags : {0, 1}) {
            Status status;
            const int calls = testing::start_game(status, r.n, r.k, r.q, flags);
            if (flags == VOREL_SETUP_SUBSET_SWEEP) {
                EXPECT_EQ(calls, 1);
            }
            EXPECT_EQ(status[0], 0);
            EXPECT_EQ(engine.code_space, 0);
            EXPECT_EQ(status[2], Status()[2]);  // no position is reported
            testing::apply_answer(status, 5, 1, 1, 1);
            EXPECT_EQ(status[0], 0);
            status[1] = 3;
            tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
            EXPECT_EQ(status[0], 0);  // no code at all: the move ends at once
            EXPECT_EQ(status[1], 3);
        }
    }
}

TEST(CandidateRobustness, ExtremeRepeatLimits) {
    struct Case {
        int32_t k, count;
    };
    for (const Case c : {Case{-1, 0}, Case{INT32_MIN, 0}, Case{INT32_MAX, 1296}, Case{100, 1296}}) {
        for (int32_t flags : {0, 1}) {
            Status status;
            testing::start_game(status, 4, c.k, 6, flags);
            EXPECT_EQ(status[0], c.count) << c.k;
            if (c.k < 0) {  // a negative limit is outside the limits: the game is refused
                EXPECT_EQ(engine.code_space, 0);
                continue;
            }
            EXPECT_EQ(testing::engine_members(), testing::CandidateModel::admissible(4, c.k, 6).member);
            for (int32_t colour = 0; colour < 6; ++colour) {
                EXPECT_GE(status[VOREL_STATUS_COLOUR_MIN + colour], 0);
                EXPECT_LE(status[VOREL_STATUS_COLOUR_MIN + colour], 4);
            }
        }
    }
}

TEST(CandidateRobustness, ListEntriesFromAnOlderGameAreDropped) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    testing::apply_answer(status, 0, 0, -1, 1296);  // 625 codes without colour 0 in place
    testing::start_game(status, 2, 2, 3);           // 9 codes; the list still holds the old ones
    engine.list_mode = 1;                           // as if switched without a filter pass
    engine.candidate_count = 625;
    testing::apply_answer(status, 0, 0, -1, 625);
    EXPECT_EQ(status[0], 0);
}

// List mode may only open on a list that a whole filter pass recorded: not
// after a continuation with no start call (that would walk a list never
// recorded for this game), nor after a pass that another call interrupted.
TEST(CandidateRobustness, OnlyAWholeFilterPassRecordsTheList) {
    struct Case {
        const char* what;
        bool start_call;
        bool step_call_between;
        bool opens_list_mode;
    };
    const Case cases[] = {
        {"a whole pass", true, false, true},
        {"a continuation with no start call", false, false, false},
        {"a pass with a navigation call in between", true, true, false},
    };
    for (const Case& c : cases) {
        Status status;
        testing::start_game(status, 4, 4, 6);
        if (c.start_call) {
            status[0] = VOREL_FILTER_START;
            tav2(status.data(), 7, 1, 1);
        }
        status[0] = 500;
        tav2(status.data(), 0, 0, 0);
        if (c.step_call_between) {
            status[1] = 1000;
            tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
        }
        status[0] = 1296;
        tav2(status.data(), 0, 0, 0);
        status[0] = 1296;
        tav2(status.data(), 0, 0, 0);  // after the end: the same report again
        tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
        EXPECT_EQ(engine.list_mode != 0, c.opens_list_mode) << c.what;
    }
}

// A game call without a status block has nowhere to read or write: it does
// nothing, and leaves the engine as it was. Type 10 reads no status block and
// still seeds.
TEST(CandidateRobustness, NullStatusBlockDoesNothing) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    testing::apply_answer(status, 7, 1, 1, 1296);
    std::vector<unsigned char> before(sizeof engine);
    std::memcpy(before.data(), static_cast<const void*>(&engine), sizeof engine);
    for (int32_t a : {4, 0, -1}) EXPECT_EQ(tav1(nullptr, a, 4, 6), 0);
    for (int32_t guess : {0, 7}) EXPECT_EQ(tav2(nullptr, guess, 1, 1), 0);
    for (int32_t operation : {0, 1, 2})
        for (int32_t scan : {0, 1}) EXPECT_EQ(tav3(nullptr, 0, scan, operation), 0);
    for (int32_t type = 0; type <= 6; ++type)
        for (int32_t a : {0, 1}) EXPECT_EQ(tav4(nullptr, a, type, 0), 0);
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&engine), sizeof engine), 0);
    EXPECT_EQ(tav4(nullptr, VOREL_RANDOM_SEED, VOREL_STRATEGY_RANDOM_SETTINGS, 5), 0);
}

// Random calls of all three exports with random arguments, budgets, cursors
// and scratch, on small games and on refused ones.
TEST(CandidateRobustness, RandomCallSequences) {
    std::mt19937 random(2024);
    auto pick = [&](std::initializer_list<int32_t> values) { return *(values.begin() + random() % values.size()); };
    Status status;
    testing::start_game(status, 3, 2, 4);
    for (int step = 0; step < 20'000; ++step) {
        const int32_t any = pick({0, 1, -1, 2, 7, 100, 5000, -7, INT32_MAX, INT32_MIN});
        status[0] = pick({0, 1, 3, 64, 1000, -1, -100, INT32_MAX, INT32_MIN});
        status[1] = any;
        const uint32_t call = random() % 12;
        int32_t operation = -1;
        bool in_list = false;
        switch (call) {
            case 0:
                tav1(status.data(), pick({1, 2, 3, 4, 5, 9, INT32_MAX}), pick({0, 1, 2, 5, -1, INT32_MIN}),
                     pick({1, 2, 3, 6, 9, 0, 21, -3}));
                break;
            case 1:
            case 2: tav1(status.data(), pick({0, -1, INT32_MIN}), any, any); break;
            case 3:
            case 4:
            case 5: tav2(status.data(), any, pick({0, 1, 2, -1, 9}), pick({0, 1, 3, -1, 9})); break;
            case 6:
            case 7:
            case 8:
                operation = pick({0, 0, 1, 2});
                in_list = engine.list_mode != 0;
                tav3(status.data(), pick({0, 1, -1, 7, INT32_MIN}), pick({0, 1}), operation);
                break;
            case 9: engine.cursor = any; break;
            case 10:
                engine.guess_digits[random() % digit_slots] = any;
                engine.code_digits[random() % digit_slots] = any;
                break;
            default:
                engine.list_end = any;
                engine.list_length = pick({0, 5, 600'000, -1});
                engine.candidate_count = pick({0, 3, 600'000, -1});
                break;
        }
        // Only a completed setup promises clear bits past the code space (a start
        // call leaves the old bitset until the fill pass), but a move never hands
        // back a code outside the game.
        // A lap that finds nothing ends the move with word 1 left as it was.
        const bool lap_ended = engine.navigation_lap_bytes >= engine.bitset_bytes;
        const bool moved = operation == 0 && !in_list && status[0] != VOREL_PENDING && !lap_ended;
        if (moved && engine.code_space > 0) {
            ASSERT_GE(status[1], 0) << step;
            ASSERT_LT(status[1], engine.code_space) << step;
        }
        ASSERT_LE(engine.positions, max_positions);
        ASSERT_LE(engine.colours, max_colours);
    }
}

}  // namespace
}  // namespace vorel
