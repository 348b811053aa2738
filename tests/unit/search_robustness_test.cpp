// Out-of-protocol call sequences of the guess searches: preparations and
// continuations of mixed types, with other passes spoiling the shared
// scratch in between. Everything must stay inside the engine (the sanitizers
// watch), every call must return, and each answers as a call of its kind
// does: a preparation is refused or reports what it prepared, a continuation
// is still going or completes with the candidate count and the code it hands back.
#include <gtest/gtest.h>

#include <random>

#include "engine/engine_state.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::set_candidates;
using testing::Status;

// A navigation step call that finds nothing leaves current_code past the
// stretch it examined; a search continuation with nothing to continue, or a
// search that takes no guess, must still hand back a code the caller was
// handed: here the lowest candidate of the last report.
TEST(SearchRobustness, CallsAfterAnUnfinishedMoveHandBackAShownCode) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    testing::apply_answer(status, 7, 1, 1, 1296);
    ASSERT_EQ(status[0], 256);
    const int32_t reported = status[1];
    auto unfinished_step = [&] {
        status[1] = 7;
        tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
        ASSERT_EQ(status[0], -1);  // codes 8..15 hold no candidate
    };
    for (int32_t type = 0; type <= 3; ++type) {
        unfinished_step();
        status[0] = 1;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, type, 0);
        EXPECT_EQ(status[0], 256) << "type " << type;
        EXPECT_EQ(status[1], reported) << "type " << type;
    }
    // No admissible code at all (3 positions, 2 colours, no repeat): no search
    // takes a guess, and each reports the code last shown.
    testing::start_game(status, 3, 1, 2);
    ASSERT_EQ(status[0], 0);
    const int32_t shown = status[1];
    for (int32_t type = 0; type <= 4; ++type) {
        status[1] = 3;
        tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
        ASSERT_EQ(status[0], -1);
        if (testing::run_search(status, type)) {
            EXPECT_EQ(status[1], shown) << "type " << type;
        }
    }
}

TEST(SearchRobustness, MixedCallsStayInBounds) {
    std::mt19937 rng(77);
    const auto pick = [&](int32_t bound) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(bound)); };
    const int32_t spoilers[] = {-1, 0, 1, 7, 255, 1 << 20, -100000, 2147483647, -2147483647 - 1};
    for (int round = 0; round < 40; ++round) {
        set_candidates(1 + pick(4), 1 + pick(4), 1 + pick(6), [&](int32_t) { return pick(3) != 0; });
        if (pick(4) == 0) testing::enter_list_mode();
        Status status;
        for (int call = 0; call < 60; ++call) {
            switch (pick(7)) {
                case 0: engine.cursor = spoilers[pick(9)]; break;
                case 1: engine.current_code = spoilers[pick(9)]; break;
                case 2: engine.code_digits[pick(9)] = spoilers[pick(9)]; break;
                case 3: engine.scan_origin = spoilers[pick(9)]; break;
                case 4:
                    engine.tie_end = spoilers[pick(9)];
                    engine.tie_count = spoilers[pick(9)];
                    break;
                case 5: engine.randomize = pick(2); break;
                default: break;
            }
            status[0] = spoilers[pick(9)];
            const int32_t a = pick(3) == 0 ? VOREL_SEARCH_PREPARE : spoilers[pick(9)], type = pick(4);
            tav4(status.data(), a, type, 0);
            if (status[0] == VOREL_PENDING) continue;
            if (a == VOREL_SEARCH_PREPARE) {
                // Types 0 and 1 report 0, types 2 and 3 the records of their table.
                ASSERT_EQ(status[0], type <= VOREL_STRATEGY_PATTERNS_SWEEP ? 0 : engine.candidate_count);
            } else {
                // A completed search, or one with nothing to continue, hands back
                // a code and remembers it as the code last handed back.
                ASSERT_EQ(status[0], engine.candidate_count);
                ASSERT_EQ(status[1], engine.code_handed_back);
            }
        }
    }
    engine.randomize = 0;
}

}  // namespace
}  // namespace vorel
