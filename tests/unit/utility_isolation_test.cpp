// tav5 and tav6 serve the front end and touch no engine state, so that a
// front end may save its settings or repaint between the calls of any pass.
// A code-space lap with them in between keeps the table columns it copied on
// its first call and ends exactly as it does alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

namespace fs = std::filesystem;
using testing::Status;

std::vector<unsigned char> engine_bytes() {
    const auto* first = reinterpret_cast<const unsigned char*>(&engine);
    return {first, first + sizeof engine};
}

// Each utility as a front end calls it: a one-pixel repaint, a save and a
// load of a small value file, and a load that fails.
void call_utilities(const std::string& file) {
    unsigned char pixel[3] = {1, 2, 3};
    vorel_bitmap picture{0, 1, 1, 3, 1, 24, pixel};
    tav6(&picture, 9, 8, 7);
    std::vector<int32_t> values = {0, 4, 5, 6};
    tav5(values.data(), file.c_str(), VOREL_VALUES_SAVE, 3);
    EXPECT_EQ(values[0], 0);
    tav5(values.data(), file.c_str(), VOREL_VALUES_LOAD, 3);
    EXPECT_EQ(values[0], 0);
    tav5(values.data(), (file + ".missing").c_str(), VOREL_VALUES_LOAD, 3);
    EXPECT_EQ(values[0], -1);
}

struct LapRun {
    std::vector<int32_t> best_after_call;  // current_code after each continuation call
    int32_t proposal = -1;
    int32_t calls_with_columns = 0;  // continuation calls after which the columns stood
};

// Type 3 on 5x8 after the guess 0 0 1 1 2 answered with 1 exact and 2 total
// hits, 2,048 codes of the lap a call (16 calls).
LapRun run_lap(const std::string* utility_file) {
    Status status;
    testing::start_game(status, 5, 5, 8);
    testing::apply_answer(status, 0 + 0 * 8 + 1 * 64 + 1 * 512 + 2 * 4096, 1, 2, 32768);
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
    LapRun run;
    do {
        status[0] = 2048;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        run.best_after_call.push_back(engine.current_code);
        if (status[0] != VOREL_PENDING) break;
        if (engine.lap_columns_loaded == 1) ++run.calls_with_columns;
        if (utility_file) {
            const std::vector<unsigned char> before = engine_bytes();
            call_utilities(*utility_file);
            EXPECT_TRUE(engine_bytes() == before) << "call " << run.best_after_call.size();
        }
    } while (run.best_after_call.size() < 100);
    run.proposal = status[1];
    return run;
}

TEST(UtilityIsolation, LapBetweenUtilityCallsKeepsItsColumnsAndItsResult) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path file = fs::temp_directory_path() / ("vorel_utility_isolation_" + std::to_string(stamp) + ".bin");
    const std::string name = file.string();
    const LapRun alone = run_lap(nullptr);
    const LapRun interleaved = run_lap(&name);
    std::error_code ignored;
    fs::remove(file, ignored);
    ASSERT_EQ(alone.best_after_call.size(), 16u);
    ASSERT_EQ(alone.calls_with_columns, 15) << "the lap no longer keeps columns here: choose another game";
    EXPECT_EQ(interleaved.best_after_call, alone.best_after_call);
    EXPECT_EQ(interleaved.proposal, alone.proposal);
}

}  // namespace
}  // namespace vorel
