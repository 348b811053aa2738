// The generator's sequence (equal seeds replay equal games) and the random settings of tav4 type 10.
#include <gtest/gtest.h>

#include <thread>

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "vorel.h"

namespace vorel {
namespace {

TEST(RandomChoice, FreshThreadSequence) {
    // A thread that never seeded starts from state 1 with no draw dropped, so
    // it sees the sequence the loading thread sees right after load shifted by one.
    std::thread([] {
        EXPECT_EQ(draw_random(), 346);
        EXPECT_EQ(draw_random(), 130);
    }).join();
}

TEST(RandomChoice, SequenceAfterSeedingWithOne) {
    seed_random(1);  // what the loading thread does at load
    EXPECT_EQ(draw_random(), 130);
    seed_random(1);
    EXPECT_EQ(random_below(6), 4);
    EXPECT_EQ(random_below(6), 0);
    seed_random(1);
    EXPECT_EQ(random_below(100), 22);
    seed_random(1);
    EXPECT_EQ(random_below(0), 0);  // still two draws
    EXPECT_EQ(random_below(6), 0);
}

TEST(RandomChoice, TypeTenSettings) {
    int32_t status[VOREL_STATUS_WORDS];
    for (int32_t& w : status) w = 12345;
    engine.randomize = 0;
    tav4(status, VOREL_RANDOM_ON, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    EXPECT_EQ(engine.randomize, 1);
    tav4(status, 2, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    EXPECT_EQ(engine.randomize, 1);
    tav4(status, VOREL_RANDOM_SEED, VOREL_STRATEGY_RANDOM_SETTINGS,
         0);  // seed 0: the dropped draw moves the state to 1
    EXPECT_EQ(engine.randomize, 1);
    EXPECT_EQ(draw_random(), 346);
    EXPECT_EQ(draw_random(), 130);
    tav4(status, VOREL_RANDOM_SEED, VOREL_STRATEGY_RANDOM_SETTINGS, 32768 + 1);  // masked to seed 1
    EXPECT_EQ(draw_random(), 130);
    tav4(status, VOREL_RANDOM_OFF, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    EXPECT_EQ(engine.randomize, 0);
    for (int32_t w : status) EXPECT_EQ(w, 12345);
    tav4(nullptr, VOREL_RANDOM_ON, VOREL_STRATEGY_RANDOM_SETTINGS, 0);  // the status block is not used at all
    EXPECT_EQ(engine.randomize, 1);
    engine.randomize = 0;
}

}  // namespace
}  // namespace vorel
