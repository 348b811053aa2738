// The frequency strategy over the largest code space (8 positions, 10 colours,
// 100,000,000 codes) in bitset mode, next to a plain memory scan of the same
// bitset. The candidate sets come from real setup and filter passes:
//   0: right after setup, every code a candidate; every code ties on the score,
//      so every code also takes the repeat profile (the worst case);
//   1: the first guess (colours 0..7) answered with 4 exact, 4 total: 90,720
//      candidates, clustered;
//   2: the same guess answered with 0 exact, 2 total: 794,416 candidates (0.8%);
//   3: repeat limit 1 right after setup: 1,814,400 candidates, no profile taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

constexpr int32_t first_guess = 76'543'210;

void build_candidates(int64_t set) {
    testing::Status status;
    testing::start_game(status, 8, set == 3 ? 1 : 8, 10);
    if (set == 1) testing::apply_answer(status, first_guess, 4, 4, 100'000'000);
    if (set == 2) testing::apply_answer(status, first_guess, 0, 2, 100'000'000);
    engine.randomize = 0;
}

int64_t built = -1;

void ensure(int64_t set) {
    if (built == set) return;
    build_candidates(set);
    built = set;
}

void BM_FrequencyScan(benchmark::State& state) {
    ensure(state.range(0));
    testing::Status status;
    for (auto _ : state) {
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
        status[0] = 1 << 30;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_FREQUENCY, 0);
        benchmark::DoNotOptimize(status[1]);
    }
    state.counters["candidates"] = engine.candidate_count;
}

// What reading the bitset once costs: a sum over its words, which the
// compiler vectorises.
void BM_PlainBitsetScan(benchmark::State& state) {
    ensure(state.range(0));
    for (auto _ : state) {
        uint64_t total = 0;
        for (int32_t i = 0; i < engine.bitset_bytes; i += 8) {
            uint64_t word;
            std::memcpy(&word, engine.work_area + i, sizeof word);
            total += word;
        }
        benchmark::DoNotOptimize(total);
    }
}

// Other work on the machine only slows a run down: repetitions, with the
// median and the best ("_min") of each figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void configure(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_PlainBitsetScan)->Apply(configure);
BENCHMARK(BM_FrequencyScan)->Apply(configure);

}  // namespace
}  // namespace vorel
