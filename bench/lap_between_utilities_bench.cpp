// A type 3 lap in the short calls a front end makes, alone and with a utility
// call between every two of them, as a front end that repaints (tav6) or
// saves its settings (tav5) while it searches does. The utilities touch no
// engine state, so the lap keeps the table columns it copied on its first
// call and the search takes the same time either way. Only the search calls
// are timed (the figure is manual time); the utilities' own time is left out.
//
// 6x9 after 0 0 0 0 0 0 answered with 1 exact hit and no colour hit: 196,608
// candidates, a budget of 2,000,000 / candidates = 10 codes of the lap a call,
// 53,145 calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/engine_state.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

namespace fs = std::filesystem;

enum class Between { nothing, repaint, save_and_load };

// On a memory file system where there is one, so that the save's flush to
// the device does not make the run long.
fs::path settings_file() {
    const fs::path memory = "/dev/shm";
    const fs::path folder = fs::is_directory(memory) ? memory : fs::temp_directory_path();
    return folder / ("vorel_lap_bench_" + std::to_string(::getpid()) + ".bin");
}

void utility_call(Between between, const std::string& file) {
    if (between == Between::repaint) {
        unsigned char pixel[3] = {1, 2, 3};
        vorel_bitmap picture{0, 1, 1, 3, 1, 24, pixel};
        tav6(&picture, 9, 8, 7);
    } else if (between == Between::save_and_load) {
        std::vector<int32_t> values = {0, 4, 5, 6};
        tav5(values.data(), file.c_str(), VOREL_VALUES_SAVE, 3);
        tav5(values.data(), file.c_str(), VOREL_VALUES_LOAD, 3);
    }
}

void type3_6x9_between_utilities(benchmark::State& state) {
    const auto between = static_cast<Between>(state.range(0));
    const std::string file = settings_file().string();
    int64_t calls = 0;
    int32_t proposal = -1;
    for (auto _ : state) {
        testing::set_all_admissible(6, 6, 9);
        testing::answer_candidates(0, 1, 1);
        const int32_t budget = 2'000'000 / engine.candidate_count;
        testing::Status status;
        double seconds = 0;
        calls = 0;
        auto timed = [&](int32_t a) {
            const auto start = std::chrono::steady_clock::now();
            tav4(status.data(), a, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        timed(VOREL_SEARCH_PREPARE);
        do {
            status[0] = budget;
            timed(VOREL_SEARCH_CONTINUE);
            ++calls;
            utility_call(between, file);
        } while (status[0] == VOREL_PENDING);
        proposal = status[1];
        state.SetIterationTime(seconds);
    }
    std::error_code ignored;
    fs::remove(file, ignored);
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["candidates"] = engine.candidate_count;
    state.counters["result"] = proposal;
}
BENCHMARK(type3_6x9_between_utilities)
    ->ArgName("between")
    ->Arg(static_cast<int>(Between::nothing))
    ->Arg(static_cast<int>(Between::repaint))
    ->Arg(static_cast<int>(Between::save_and_load))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel
