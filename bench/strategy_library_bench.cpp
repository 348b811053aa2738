// The strategy library played against every secret of a game: one
// iteration is one whole decision tree (or, for the optimal strategy, the
// whole proof and its tree). Counters: the total of guesses, the average,
// the worst case and the positions searched, so that a run also shows that
// the figures stay as they were.
//
//   vorel_bench --benchmark_filter=Strategy          the heuristics, one core
//   vorel_bench --benchmark_filter=LargeGame         6 x 9 on six threads (minutes)
//   vorel_bench --benchmark_filter=StrategyOptimal   the 4x6 proof (seconds)
//   vorel_bench --benchmark_filter=StrategyOpening   a game's openings found
//                                                    as if it were not shipped
#include <benchmark/benchmark.h>

#include <thread>

#include "strategy_library/best_opening.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

void play(benchmark::State& state, GameShape shape, Strategy strategy, int32_t threads) {
    const Game game(shape);
    StrategyReport report;
    for (auto _ : state) {
        report = evaluate_strategy(game, strategy, {threads, 0});
        benchmark::DoNotOptimize(report.total_guesses);
    }
    state.counters["total"] = static_cast<double>(report.total_guesses);
    state.counters["average"] = report.average();
    state.counters["worst"] = report.worst_case;
    state.counters["nodes"] = static_cast<double>(report.nodes);
    state.counters["threads"] = threads > 0 ? threads : static_cast<double>(std::thread::hardware_concurrency());
}

#define VOREL_STRATEGY_BENCH(name, n, q, strategy, threads)                                                   \
    void BM_Strategy_##name(benchmark::State& state) { play(state, {n, q, n}, Strategy::strategy, threads); } \
    BENCHMARK(BM_Strategy_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)

VOREL_STRATEGY_BENCH(MostParts_4x6, 4, 6, most_parts, 1);
VOREL_STRATEGY_BENCH(Entropy_4x6, 4, 6, entropy, 1);
VOREL_STRATEGY_BENCH(ExpectedSize_4x6, 4, 6, expected_size, 1);
VOREL_STRATEGY_BENCH(MostParts_5x8, 5, 8, most_parts, 1);
VOREL_STRATEGY_BENCH(Entropy_5x8, 5, 8, entropy, 1);
VOREL_STRATEGY_BENCH(ExpectedSize_5x8, 5, 8, expected_size, 1);
VOREL_STRATEGY_BENCH(MostParts_5x8_AllCores, 5, 8, most_parts, 0);
VOREL_STRATEGY_BENCH(Entropy_5x8_AllCores, 5, 8, entropy, 0);
VOREL_STRATEGY_BENCH(ExpectedSize_5x8_AllCores, 5, 8, expected_size, 0);

// The larger game on six threads, a minute or so each; named apart, so that
// the filter Strategy leaves them out.
#define VOREL_LARGE_GAME_BENCH(name, n, q, strategy, threads)                                                  \
    void BM_LargeGame_##name(benchmark::State& state) { play(state, {n, q, n}, Strategy::strategy, threads); } \
    BENCHMARK(BM_LargeGame_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)

VOREL_LARGE_GAME_BENCH(MostParts_6x9, 6, 9, most_parts, 6);
VOREL_LARGE_GAME_BENCH(Entropy_6x9, 6, 9, entropy, 6);
VOREL_LARGE_GAME_BENCH(ExpectedSize_6x9, 6, 9, expected_size, 6);

// The proof of the 4x6 optimum (5,625 guesses in all).
void BM_StrategyOptimal_4x6(benchmark::State& state) {
    play(state, {4, 6, 4}, Strategy::optimal, static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_StrategyOptimal_4x6)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// What a game outside the shipped table costs on first use: every
// pattern's opening played with one heuristic. Counter: the best total.
void find_opening(benchmark::State& state, GameShape shape, Strategy strategy) {
    const detail::GameCodes codes(shape.positions, shape.colours, shape.max_repeat);
    const detail::PartWeights weights(static_cast<int32_t>(codes.codes().size()));
    const int32_t threads = state.range(0) > 0 ? static_cast<int32_t>(state.range(0))
                                               : static_cast<int32_t>(std::thread::hardware_concurrency());
    detail::OpeningSearch search;
    for (auto _ : state) {
        search = detail::search_opening(codes, weights, strategy, threads);
        benchmark::DoNotOptimize(search.best);
    }
    for (const detail::OpeningTrial& trial : search.trials)
        if (trial.rank == search.best) state.counters["total"] = static_cast<double>(trial.totals.total_guesses);
    state.counters["patterns"] = static_cast<double>(search.trials.size());
    state.counters["threads"] = threads;
}

#define VOREL_OPENING_BENCH(name, n, q, strategy)                                                                   \
    void BM_StrategyOpening_##name(benchmark::State& state) { find_opening(state, {n, q, n}, Strategy::strategy); } \
    BENCHMARK(BM_StrategyOpening_##name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)

VOREL_OPENING_BENCH(MostParts_5x8, 5, 8, most_parts);
VOREL_OPENING_BENCH(Entropy_5x8, 5, 8, entropy);
VOREL_OPENING_BENCH(ExpectedSize_5x8, 5, 8, expected_size);

}  // namespace
}  // namespace vorel::strategy_library
