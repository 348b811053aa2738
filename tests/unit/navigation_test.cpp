// Candidate navigation: cyclic moves in both modes, the switch to list mode and the pick.
#include <gtest/gtest.h>

#include <random>

#include "support/candidate_model.h"

namespace vorel {
namespace {

using testing::CandidateModel;
using testing::Status;

// The model's rule: forward the smallest candidate above `from`, else the
// smallest of all; backward the largest below, else the largest of all.
int32_t model_neighbour(const CandidateModel& m, int32_t from, bool forward) {
    const std::vector<int32_t> d = m.descending();
    if (forward) {
        for (auto it = d.rbegin(); it != d.rend(); ++it)
            if (*it > from) return *it;
        return d.back();
    }
    for (int32_t code : d)
        if (code < from) return code;
    return d.front();
}

// One whole move: a step call, then skip calls with `budget` until found.
// Returns the code reached; `calls` counts the skip calls.
int32_t move(Status& status, int32_t from, bool forward, int32_t budget, int* calls = nullptr) {
    status[1] = from;
    tav3(status.data(), forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_STEP, VOREL_NAV_MOVE);
    int skips = 0;
    while (status[0] == VOREL_PENDING && skips < 1'000'000) {
        EXPECT_EQ(status[1], from);
        status[0] = budget;
        tav3(status.data(), forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
        ++skips;
    }
    if (calls) *calls = skips;
    return status[1];
}

// A sparse set on 4 positions of 7 colours (2,401 codes, not a multiple of 8).
CandidateModel sparse_game(Status& status) {
    testing::start_game(status, 4, 4, 7);
    CandidateModel model = CandidateModel::admissible(4, 4, 7);
    for (int32_t guess : {1134, 100}) {  // colours 0,1,2,3 then 2,0,2,0, answered for the secret 1000
        const Answer a = score_indexes(guess, 1000, 4, 7);
        testing::apply_answer(status, guess, a.exact_hits, a.total_hits, 2401);
        model.apply(guess, a.exact_hits, a.total_hits);
    }
    return model;
}

TEST(Navigation, EveryMoveInBothModesFollowsTheRule) {
    Status status;
    const CandidateModel model = sparse_game(status);
    ASSERT_GT(model.count(), 3);
    ASSERT_EQ(status[0], model.count());
    std::mt19937 random(3);
    for (int32_t from = 0; from < model.space; ++from) {
        for (bool forward : {true, false}) {
            const int32_t want = model_neighbour(model, from, forward);
            ASSERT_EQ(move(status, from, forward, static_cast<int32_t>(random() % 3) + 1), want) << from << forward;
            ASSERT_EQ(status[0], model.count());
            ASSERT_EQ(engine.current_code, want);
        }
    }
    tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    for (int32_t from = 0; from < model.space; ++from) {
        for (bool forward : {true, false}) {
            status[1] = from;
            tav3(status.data(), forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
            ASSERT_EQ(status[0], model.count());
            ASSERT_EQ(status[1], model_neighbour(model, from, forward)) << from << forward;
            ASSERT_EQ(engine.current_code, from);  // list mode leaves it at the code moved from
        }
    }
}

TEST(Navigation, SingleCandidateAfterAFullLap) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    testing::apply_answer(status, 51, 4, 4, 1296);
    int skips = 0;
    EXPECT_EQ(move(status, 51, true, 10, &skips), 51);
    EXPECT_EQ(skips, 17);  // 162 bytes, the last skip call examining the step call's byte again
    EXPECT_EQ(move(status, 51, false, 1000, &skips), 51);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(move(status, 1295, true, 1), 51);
    tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    for (bool forward : {true, false}) {
        status[1] = 51;
        tav3(status.data(), forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_STEP, VOREL_NAV_MOVE);
        EXPECT_EQ(status[1], 51);
        EXPECT_EQ(status[0], 1);
    }
}

TEST(Navigation, StepCallAndOneSkipCall) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    for (int i = 0; i < 162; ++i) candidate_bits()[i] = 0;
    candidate_bits()[3] = 0x81;  // codes 24 and 31
    candidate_bits()[5] = 0x01;  // code 40
    engine.candidate_count = 3;
    status[1] = 24;
    tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], 3);
    EXPECT_EQ(status[1], 31);
    status[1] = 31;
    tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], -1);
    EXPECT_EQ(engine.current_code, 40);  // the first code of the next byte
    status[0] = 1;
    tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], 3);
    EXPECT_EQ(status[1], 40);
    // Backward from 40 the step call looks at code 39 down to 32 only.
    tav3(status.data(), VOREL_NAV_DOWN, VOREL_NAV_STEP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], -1);
    EXPECT_EQ(engine.current_code, 31);
    // A skip budget of 0 or less examines nothing.
    status[0] = 0;
    tav3(status.data(), VOREL_NAV_DOWN, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], -1);
    EXPECT_EQ(status[1], 40);
    EXPECT_EQ(engine.current_code, 40);
    status[0] = 1;
    tav3(status.data(), VOREL_NAV_DOWN, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[1], 31);
}

TEST(Navigation, NeverReturnsACodeAtOrAboveTheCodeSpace) {
    Status status;
    testing::start_game(status, 2, 2, 3);  // 9 codes, two bytes
    candidate_bits()[0] = 0;
    candidate_bits()[1] = 0xFF;  // code 8 and seven stray bits past the code space
    engine.candidate_count = 1;
    for (int32_t from : {0, 5, 8, 9, 1000, -5}) {
        for (bool forward : {true, false}) {
            EXPECT_EQ(move(status, from, forward, 1), 8) << from << forward;
        }
    }
}

TEST(Navigation, ListModeEnds) {
    Status status;
    const CandidateModel model = sparse_game(status);
    tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    const std::vector<int32_t> d = model.descending();
    const int32_t n = static_cast<int32_t>(d.size());
    struct Case {
        int32_t from;
        bool forward;
        int32_t want;
    };
    const Case cases[] = {
        {d[0], true, d[n - 1]},
        {d[n - 1], false, d[0]},
        {d[2], true, d[1]},
        {d[2], false, d[3]},
        {model.space - 1, true, d[n - 1]},
        {0, false, d[0]},
        {1 << 30, true, d[n - 1]},
        {-9, false, d[0]},
    };
    for (const Case& c : cases) {
        status[1] = c.from;
        tav3(status.data(), c.forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_STEP, VOREL_NAV_MOVE);
        EXPECT_EQ(status[1], c.want) << c.from << c.forward;
    }
}

TEST(Navigation, PickAndSwitchTouchOnlyWhatTheyShould) {
    Status status;
    testing::start_game(status, 3, 3, 5);
    testing::apply_answer(status, 0, 2, 2, 125);  // 3 * 4 = 12 candidates
    ASSERT_EQ(status[0], 12);
    // A pick in bitset mode changes nothing.
    Status before = status;
    tav3(status.data(), 7, 0, VOREL_NAV_PICK);
    EXPECT_EQ(testing::status_words(status), testing::status_words(before));
    // Entering list mode writes nothing into the block.
    tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    EXPECT_EQ(engine.list_mode, 1);
    EXPECT_EQ(testing::status_words(status), testing::status_words(before));
    struct Case {
        int32_t number, entry;
    };
    for (const Case& c : {Case{7, 7}, Case{12, 0}, Case{31, 7}, Case{-1, 11}, Case{-13, 11}, Case{INT32_MIN, 4}}) {
        status[0] = 99;
        tav3(status.data(), c.number, 0, 5);
        EXPECT_EQ(status[1], engine.candidate_list[c.entry]) << c.number;
        EXPECT_EQ(engine.current_code, status[1]);
        EXPECT_EQ(status[0], 99);
    }
}

TEST(Navigation, PickSeventhOfFive) {
    Status status;
    testing::start_game(status, 1, 1, 6);
    testing::apply_answer(status, 0, 0, 0, 6);  // colours 1 to 5 remain
    ASSERT_EQ(status[0], 5);
    tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    tav3(status.data(), 7, 0, VOREL_NAV_PICK);
    EXPECT_EQ(status[1], 3);  // the third largest
}

TEST(Navigation, EmptySetEndsTheMoveAfterOneLap) {
    Status status;
    testing::start_game(status, 3, 1, 2);  // no admissible code
    status[1] = 3;
    tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], -1);
    // The skip calls examine every byte once; finding nothing, the move ends
    // with a count of 0 so that the caller's loop stops.
    status[0] = 100;
    tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 3);
    // No filter pass has recorded the candidates: the switch is refused.
    tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    EXPECT_EQ(engine.list_mode, 0);
    status[1] = 42;
    tav3(status.data(), 5, 0, VOREL_NAV_PICK);
    EXPECT_EQ(status[1], 42);
}

TEST(Navigation, EmptySetLapSpreadOverSkipCalls) {
    Status status;
    testing::start_game(status, 5, 1, 3);  // 243 codes, 31 bytes, none admissible
    status[1] = 100;
    tav3(status.data(), VOREL_NAV_DOWN, VOREL_NAV_STEP, VOREL_NAV_MOVE);
    ASSERT_EQ(status[0], -1);
    int calls = 0;
    do {
        status[0] = 4;
        tav3(status.data(), VOREL_NAV_DOWN, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
        ++calls;
    } while (status[0] == VOREL_PENDING);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(calls, 8);  // 31 bytes in budgets of 4
    EXPECT_EQ(status[1], 100);
}

// Past a full lap only the cursor turns; a huge budget must not take long.
TEST(Navigation, HugeSkipBudgetOnAnEmptySetEnds) {
    Status status;
    testing::start_game(status, 5, 5, 3);  // 243 codes, 31 bytes
    for (int i = 0; i < 31; ++i) candidate_bits()[i] = 0;
    for (bool forward : {true, false}) {
        status[1] = 100;  // byte 12 after the step either way
        tav3(status.data(), forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_STEP, VOREL_NAV_MOVE);
        ASSERT_EQ(engine.cursor, 12);
        status[0] = INT32_MAX;
        tav3(status.data(), forward ? VOREL_NAV_UP : VOREL_NAV_DOWN, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
        EXPECT_EQ(status[0], 0);  // a lap found nothing
        const int64_t turned = forward ? 12 + int64_t{INT32_MAX} : 12 - int64_t{INT32_MAX};
        EXPECT_EQ(engine.cursor, ((turned % 31) + 31) % 31);
    }
}

}  // namespace
}  // namespace vorel
