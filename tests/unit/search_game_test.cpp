// Guess searches on candidate sets built by the engine's own setup and filter
// passes, driven through the exports as a front end drives them.
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "support/game_driver.h"
#include "support/search_reference.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::apply_answer;
using testing::run_search;
using testing::start_game;
using testing::Status;

// Starts a game through the exports; false when the setup passes did not
// leave the game they were given, which fails the test.
bool new_game(Status& status, int32_t n, int32_t k, int32_t q, int32_t budget = 1 << 30) {
    engine.positions = 0;
    engine.candidate_count = -7;
    start_game(status, n, k, q, 0, budget);
    return engine.positions == n && engine.colours == q && engine.candidate_count == status[0];
}

TEST(SearchGame, OpeningOfFourBySix) {
    Status status;
    ASSERT_TRUE(new_game(status, 4, 4, 6, 100));
    ASSERT_EQ(status[0], 1296);
    ASSERT_TRUE(run_search(status, 0));
    EXPECT_EQ(status[0], 1296);
    EXPECT_EQ(status[1], 7);
    ASSERT_TRUE(run_search(status, 1));
    EXPECT_EQ(status[1], 7);
    apply_answer(status, 7, 1, 1, 1296, 500);
    EXPECT_EQ(status[0], 256);
}

TEST(SearchGame, ScansAfterAnAnswerInBothModes) {
    Status status;
    ASSERT_TRUE(new_game(status, 4, 4, 6));
    ASSERT_EQ(status[0], 1296);
    apply_answer(status, 7, 1, 1, 1296);
    ASSERT_EQ(status[0], 256);
    for (bool list_mode : {false, true}) {
        if (list_mode) {
            tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);  // enter list mode
            ASSERT_EQ(engine.list_mode, 1);
        }
        engine.randomize = 0;
        const int32_t want2 = testing::reference_type2().chosen;
        const int32_t want3 = testing::reference_type3(0);
        ASSERT_TRUE(run_search(status, 2, 37));
        EXPECT_EQ(status[0], 256);
        EXPECT_EQ(status[1], want2) << list_mode;
        ASSERT_TRUE(run_search(status, 3, 100));
        EXPECT_EQ(status[1], want3) << list_mode;
        const int32_t pattern = (run_search(status, 0), status[1]);
        ASSERT_TRUE(run_search(status, 1));
        EXPECT_EQ(status[1], pattern) << list_mode;
    }
}

TEST(SearchGame, SeededSearchesReplay) {
    // Equal seeds before equal calls propose equal guesses.
    int32_t first[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        Status status;
        ASSERT_TRUE(new_game(status, 4, 2, 5));
        apply_answer(status, 1 + 2 * 5, 0, 1, 625);
        tav4(status.data(), VOREL_RANDOM_ON, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
        tav4(status.data(), VOREL_RANDOM_SEED, VOREL_STRATEGY_RANDOM_SETTINGS, 1234);
        run_search(status, 2);
        const int32_t guess2 = status[1];
        run_search(status, 3, 50);
        const int32_t guess3 = status[1];
        tav4(status.data(), VOREL_RANDOM_OFF, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
        if (round == 0) {
            first[0] = guess2;
            first[1] = guess3;
        } else {
            EXPECT_EQ(guess2, first[0]);
            EXPECT_EQ(guess3, first[1]);
        }
    }
}

}  // namespace
}  // namespace vorel
