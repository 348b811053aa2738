// tav4's dispatch on the strategy type.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::set_all_admissible;
using testing::set_candidates;
using testing::Status;

TEST(StrategyDispatch, UnknownTypesTouchNothing) {
    set_all_admissible(3, 3, 4);
    Status prepared;
    tav4(prepared.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN,
         0);  // a search in progress must survive too
    // The snapshot takes the fields ahead of work_area plus its first 4096 bytes, where the bitset
    // of the 4 x 4 x 4 = 64 codes starts.
    const size_t state_bytes = offsetof(EngineState, work_area);
    std::vector<unsigned char> before(state_bytes + 4096);
    std::memcpy(before.data(), &engine, before.size());
    // These border the served types 0 to 6 and 10, or are negative or extreme.
    for (int32_t type : {7, 8, 9, 11, -1, 100, INT_MIN, INT_MAX}) {
        for (int32_t a : {0, 1, -1}) {
            Status status;
            tav4(status.data(), a, type, 3);
            for (int i = 0; i < VOREL_STATUS_WORDS; ++i) ASSERT_EQ(status[i], 0x5A5A5A5A) << type << " word " << i;
            ASSERT_EQ(std::memcmp(before.data(), &engine, before.size()), 0) << type;
        }
    }
    // The prepared search goes on undisturbed.
    prepared[0] = 1000;
    // Word 0 goes in as a budget larger than the 64 candidates, so one call completes the scan and
    // returns their count.
    tav4(prepared.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(prepared[0], 64);
}

TEST(StrategyDispatch, KnownTypesReachTheirStrategies) {
    set_all_admissible(4, 4, 6);
    Status status;
    for (int32_t type : {0, 1, 2, 3}) {
        // Refilled each round, since types 1 and 3 expect the same word 0 as the type before them
        // and a stale value would pass.
        status.fill(0x5A5A5A5A);
        tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
        // Types 2 and 3 report one table record per candidate, 6 x 6 x 6 x 6 = 1296.
        EXPECT_EQ(status[0], type < 2 ? 0 : 1296) << type;
        EXPECT_EQ(status[1], 0x5A5A5A5A) << "a preparation writes only word 0";
    }
    engine.randomize = 0;
    tav4(status.data(), VOREL_RANDOM_ON, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    EXPECT_EQ(engine.randomize, 1);
    tav4(status.data(), VOREL_RANDOM_OFF, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    EXPECT_EQ(engine.randomize, 0);
}

}  // namespace
}  // namespace vorel
