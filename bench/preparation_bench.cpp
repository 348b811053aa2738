// The one-call preparations of the type 2 and type 3 searches (code table,
// colour classes, the lap's start), on the sets a game of 6x9 and of 8x10
// meets: the whole code space (bitset mode) and the sets left after answers
// (list mode; after two answers 8x10 is in list mode, after one its table
// does not fit). A front end makes each in one call, which should stay within
// a frame; the figure is milliseconds per preparation.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/engine_state.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::Status;

int32_t index_of(const int32_t* digits, int32_t positions, int32_t colours) {
    int32_t index = 0;
    for (int32_t p = positions - 1; p >= 0; --p) index = index * colours + digits[p];
    return index;
}

// A new game through the exports, then the answers to `guesses` for a fixed
// secret, in list mode once allowed. Returns the candidate count.
int32_t game_after(int32_t positions, int32_t colours, int32_t guesses) {
    Status status;
    testing::start_game(status, positions, positions, colours);
    int32_t secret_digits[8], guess_digits[8];
    for (int32_t p = 0; p < positions; ++p) secret_digits[p] = (3 * p + 1) % colours;
    int64_t length = testing::code_space_of(positions, colours);
    bool list_mode = false;
    for (int32_t g = 0; g < guesses; ++g) {
        // Guesses of pairs of colours, new colours each time: 0 0 1 1 2 2 ..., then 3 3 4 4 ...
        for (int32_t p = 0; p < positions; ++p) guess_digits[p] = (g * ((positions + 1) / 2) + p / 2) % colours;
        int32_t exact = 0, total = 0, in_guess[20] = {}, in_secret[20] = {};
        for (int32_t p = 0; p < positions; ++p) {
            exact += guess_digits[p] == secret_digits[p];
            ++in_guess[guess_digits[p]];
            ++in_secret[secret_digits[p]];
        }
        for (int32_t c = 0; c < colours; ++c) total += in_guess[c] < in_secret[c] ? in_guess[c] : in_secret[c];
        testing::apply_answer(status, index_of(guess_digits, positions, colours), exact, total, length);
        if (!list_mode && status[0] <= VOREL_LIST_CAPACITY) {
            tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
            list_mode = true;
        }
        if (list_mode) length = engine.candidate_count;
    }
    return engine.candidate_count;
}

void preparation(benchmark::State& state, int32_t positions, int32_t colours, int32_t guesses, int32_t type) {
    const int32_t count = game_after(positions, colours, guesses);
    Status status;
    for (auto _ : state) {
        tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
        benchmark::DoNotOptimize(status[0]);
    }
    state.counters["candidates"] = count;
    state.counters["list_mode"] = engine.list_mode;
    state.counters["refused"] = status[0] == VOREL_PENDING;
}

BENCHMARK_CAPTURE(preparation, type2_6x9_all, 6, 9, 0, 2)->Unit(benchmark::kMillisecond);
// Type 3 bounds the search by the best candidate's worst case on sets of up
// to 2,896 candidates, at the cost of up to that many squared comparisons:
// sets just below, spread over the code space (every 184th code) and in one
// corner of it (the lowest codes).
void candidate_bound(benchmark::State& state, int32_t every) {
    testing::set_candidates(6, 6, 9, [every](int32_t index) { return every > 0 ? index % every == 0 : index < 2890; });
    Status status;
    for (auto _ : state) {
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        benchmark::DoNotOptimize(status[0]);
    }
    state.counters["candidates"] = engine.candidate_count;
}
BENCHMARK_CAPTURE(candidate_bound, type3_6x9_spread, 184)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(candidate_bound, type3_6x9_lowest, 0)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(preparation, type3_6x9_all, 6, 9, 0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparation, type2_6x9_one_answer, 6, 9, 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparation, type3_6x9_one_answer, 6, 9, 1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparation, type3_6x9_two_answers, 6, 9, 2, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparation, type3_6x9_three_answers, 6, 9, 3, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparation, type2_8x10_two_answers, 8, 10, 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparation, type3_8x10_two_answers, 8, 10, 2, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel
