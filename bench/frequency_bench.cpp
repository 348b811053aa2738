// The frequency strategy over the largest code space (8 positions, 10 colours,
// 100,000,000 codes) in bitset mode, next to a plain memory scan of the same
// bitset. Three candidate sets: every code (right after setup: every code ties
// on the score, so every code also takes the repeat profile), the codes that
// answer a guess with 4 exact and 4 total hits (sparse, clustered), and the
// codes with no colour twice (score only, no profile).
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

enum class CandidateSet { every_code, answered, no_repeat };

// Puts the candidate set straight into the engine state with the statistics a
// report leaves, built by the downward sweep (the filter is not needed here).
void build_candidates(CandidateSet set) {
    engine.positions = 8;
    engine.colours = 10;
    engine.last_colour = 9;
    engine.max_repeat = set == CandidateSet::no_repeat ? 1 : 8;
    engine.code_space = 100'000'000;
    engine.bitset_bytes = 12'500'000;
    engine.list_mode = 0;
    engine.randomize = 0;
    std::memset(engine.work_area, 0, work_area_bytes);
    std::memset(engine.cell_counts, 0, sizeof engine.cell_counts);
    const int32_t guess[9] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    int32_t guess_tally[20] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t digits[9], tally[20];
    int32_t counter = 0;
    int32_t count = 0;
    sweep_start(digits, tally, counter);
    while (counter > 0) {
        sweep_step(digits, tally, counter);
        bool keep = true;
        if (set == CandidateSet::answered) {
            keep = score(guess, guess_tally, digits, tally, 8, 10) == Answer{4, 4};
        } else if (set == CandidateSet::no_repeat) {
            for (int32_t c = 0; c < 10 && keep; ++c) keep = tally[c] <= 1;
        }
        if (!keep) continue;
        engine.work_area[counter >> 3] = static_cast<uint8_t>(engine.work_area[counter >> 3] | (1u << (counter & 7)));
        for (int32_t p = 0; p < 8; ++p) ++engine.cell_counts[digits[p]][p];
        ++count;
        engine.current_code = counter;
    }
    engine.candidate_count = count;
    for (int32_t p = 0; p < 8; ++p) {
        int32_t seen = 0, colour = 0;
        for (int32_t c = 9; c >= 0; --c)
            if (engine.cell_counts[c][p]) ++seen, colour = c;
        engine.fixed_colour[p] = seen == 1 ? colour : (seen > 1 ? 10 : 0);
    }
}

CandidateSet built = static_cast<CandidateSet>(-1);

void ensure(CandidateSet set) {
    if (built == set) return;
    build_candidates(set);
    built = set;
}

void BM_FrequencyScan(benchmark::State& state) {
    const auto set = static_cast<CandidateSet>(state.range(0));
    ensure(set);
    testing::Status status;
    for (auto _ : state) {
        tav4(status.data(), 0, VOREL_STRATEGY_FREQUENCY, 0);
        status[0] = 1 << 30;
        tav4(status.data(), 1, VOREL_STRATEGY_FREQUENCY, 0);
        benchmark::DoNotOptimize(status[1]);
    }
    state.counters["candidates"] = engine.candidate_count;
    state.counters["codes_per_s"] =
        benchmark::Counter(static_cast<double>(engine.code_space) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// What reading the bitset once costs: a sum over its words, which the
// compiler vectorises.
void BM_PlainBitsetScan(benchmark::State& state) {
    ensure(static_cast<CandidateSet>(state.range(0)));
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

#define VOREL_SETS ->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PlainBitsetScan) VOREL_SETS;
BENCHMARK(BM_FrequencyScan) VOREL_SETS;

}  // namespace
}  // namespace vorel
