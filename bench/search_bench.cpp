// Guess-search benchmarks. Every figure is reported per (guess, candidate)
// pair or per candidate, next to a bare loop over the same records measured
// in the same run (counter "bare_ns"), whose ratio is "x_bare".
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "engine/engine_state.h"
#include "engine/scoring.h"
#include "evaluation/block_evaluation.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/partition_kernels.h"
#include "search/code_table.h"
#include "search/search_preparation.h"
#include "simd/vector_paths.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::answer_candidates;
using testing::set_all_admissible;
using testing::set_candidates;
using testing::Status;

// One unaligned 16-byte load per record, summed: the least any evaluation
// has to do to touch every record once. The fastest of several passes, so
// that a busy machine disturbs the reference as little as possible.
double bare_ns_per_record(const uint8_t* records, int32_t count, int32_t record_bytes) {
    double best = 1e30;
    for (int rep = 0; rep < 15; ++rep) {
        constexpr int rounds = 10;
        __m128i acc = _mm_setzero_si128();
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < rounds; ++k) {
            const uint8_t* r = records;
            for (int32_t i = 0; i < count; ++i, r += record_bytes)
                acc = _mm_add_epi8(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(r)));
            benchmark::DoNotOptimize(acc);
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns / (static_cast<double>(rounds) * count));
    }
    return best;
}

// The bare loop of the sweeps without a table: every set bit of the bitset visited once.
double bare_ns_per_set_bit() {
    const auto* bits = candidate_bits();
    double best = 1e30;
    for (int rep = 0; rep < 7; ++rep) {
        int64_t sum = 0, visited = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int32_t i = engine.bitset_bytes - 1; i >= 0; --i)
            for (uint32_t b = bits[i]; b != 0; b &= b - 1, ++visited) sum += i * 8 + __builtin_ctz(b);
        benchmark::DoNotOptimize(sum);
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns / static_cast<double>(visited));
    }
    return best;
}

// Times the benchmark loop itself so that the ratio to the bare loop can be
// printed beside the figure.
class PairClock {
public:
    PairClock() : start_(std::chrono::steady_clock::now()) {}
    void report(benchmark::State& state, double pairs_per_iteration, double bare_ns) const {
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
        const double per_pair = ns / (pairs_per_iteration * static_cast<double>(state.iterations()));
        state.counters["ns_per_pair"] = per_pair;
        state.counters["bare_ns"] = bare_ns;
        state.counters["x_bare"] = bare_ns > 0 ? per_pair / bare_ns : 0;
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// ---------------------------------------------------------------------------
// Kernels alone, no rejection: every record of the table as the guess.

using Kernel = PartitionOutcome (*)(const GuessPattern&, const uint8_t*, int32_t, int32_t, int32_t*, KernelScratch&);

// Random codes of an n x q game, `count` records, as a table behind the padding rule.
const uint8_t* random_records(int32_t n, int32_t q, int32_t count) {
    engine.positions = n;
    engine.colours = q;
    std::mt19937 rng(7);
    uint8_t* out = engine.work_area;
    for (int32_t i = 0; i < count; ++i, out += n + q) {
        std::memset(out, 0, static_cast<size_t>(n + q));
        for (int32_t p = 0; p < n; ++p) {
            const auto colour = static_cast<uint8_t>(rng() % static_cast<uint32_t>(q));
            out[p] = colour;
            out[n + colour] = static_cast<uint8_t>(out[n + colour] + 16);
        }
    }
    std::memset(out, 0, table_padding_bytes);
    return engine.work_area;
}

void kernel_bench(benchmark::State& state, Kernel kernel, int32_t n, int32_t q, int32_t count, int32_t guesses) {
    const int32_t record_bytes = n + q;
    const uint8_t* records = random_records(n, q, count);
    const double bare = bare_ns_per_record(records, count, record_bytes);
    int32_t cells[256];
    const PairClock clock;
    for (auto _ : state) {
        for (int32_t g = 0; g < guesses; ++g) {
            GuessPattern guess;
            pattern_from_record(records + static_cast<int64_t>(g) * record_bytes, n, record_bytes, guess);
            benchmark::DoNotOptimize(kernel(guess, records, count, count + 1, cells, evaluation_scratch().kernel));
        }
    }
    clock.report(state, static_cast<double>(guesses) * count, bare);
}

#define KERNEL_BENCHES(NAME, KERNEL)                                                                        \
    BENCHMARK_CAPTURE(kernel_bench, NAME##_4x6, KERNEL, 4, 6, 1296, 1296)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(kernel_bench, NAME##_5x8, KERNEL, 5, 8, 20000, 100)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(kernel_bench, NAME##_8x8, KERNEL, 8, 8, 100000, 20)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(kernel_bench, NAME##_8x10, KERNEL, 8, 10, 100000, 20)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(kernel_bench, NAME##_8x20, KERNEL, 8, 20, 100000, 20)->Unit(benchmark::kMillisecond);

KERNEL_BENCHES(scalar, evaluate_guess_scalar)
#if defined(VOREL_HAVE_SSE2)
KERNEL_BENCHES(sse2, evaluate_guess_sse2)
#endif
#if defined(VOREL_HAVE_AVX2)
KERNEL_BENCHES(avx2, evaluate_guess_avx2)
#endif
KERNEL_BENCHES(dispatched, evaluate_guess)

// The block evaluation alone on a set past the byte counters (the lap's
// large sets), no rejection: every guess of `blocks` blocks counts every
// record's cell. Per (guess, candidate) pair, beside the bare loop.
void block_cells_bench(benchmark::State& state, int32_t n, int32_t q, int32_t count, int32_t blocks) {
    const int32_t record_bytes = n + q;
    const uint8_t* records = random_records(n, q, count);
    const double bare = bare_ns_per_record(records, count, record_bytes);
    const int64_t used = static_cast<int64_t>(count) * record_bytes + table_padding_bytes;
    uint8_t* area = engine.work_area + (used + 63) / 64 * 64;
    load_block_table(records, count, n, q, area);
    int32_t cells[256];
    const PairClock clock;
    for (auto _ : state) {
        for (int32_t g = 0; g < blocks; ++g) {
            const uint8_t* record = records + static_cast<int64_t>(g) * record_bytes;
            int32_t digits[digit_slots] = {}, rest[max_colours] = {};
            for (int32_t p = 1; p < n; ++p) {
                digits[p] = record[p];
                rest[record[p]] += count_scale;
            }
            set_block_rest(digits, rest);
            for (int32_t x = 0; x < q; ++x) benchmark::DoNotOptimize(evaluate_block_guess(x, count + 1, cells));
        }
    }
    clock.report(state, static_cast<double>(blocks) * q * count, bare);
}
BENCHMARK_CAPTURE(block_cells_bench, 5x8, 5, 8, 2000, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(block_cells_bench, 6x9, 6, 9, 5000, 20)->Unit(benchmark::kMillisecond);

// The counting of the large sets alone, one way against another on the same
// cells: the vector byte lanes (the widest the processor has, or SSE2) and
// the plain partial tables with one scalar increment per record. No
// rejection; the rest cells of each block are worked out before the clock
// runs. Per (guess, candidate) pair; "x_tables" is the ratio to the partial
// tables measured in the same run.
double block_counting_ns(int32_t n, int32_t q, int32_t count, BlockCounting counting, int32_t rounds) {
    const int32_t record_bytes = n + q;
    const uint8_t* records = random_records(n, q, count);
    const int64_t used = static_cast<int64_t>(count) * record_bytes + table_padding_bytes;
    load_block_table(records, count, n, q, engine.work_area + (used + 63) / 64 * 64);
    const uint8_t* record = records + record_bytes;
    int32_t digits[digit_slots] = {}, rest[max_colours] = {};
    for (int32_t p = 1; p < n; ++p) {
        digits[p] = record[p];
        rest[record[p]] += count_scale;
    }
    set_block_rest(digits, rest);
    int32_t cells[256];
    benchmark::DoNotOptimize(count_block_guess(0, count + 1, cells, BlockCounting::partial_tables));
    double best = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t r = 0; r < rounds; ++r)
            for (int32_t x = 0; x < q; ++x) benchmark::DoNotOptimize(count_block_guess(x, count + 1, cells, counting));
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ns / (static_cast<double>(rounds) * q * count));
    }
    return best;
}

void block_counting_bench(benchmark::State& state, int32_t n, int32_t q, int32_t count, BlockCounting counting) {
    double ns = 0;
    for (auto _ : state) ns = block_counting_ns(n, q, count, counting, 20);
    const double tables = block_counting_ns(n, q, count, BlockCounting::partial_tables, 20);
    state.counters["ns_per_pair"] = ns;
    state.counters["tables_ns"] = tables;
    state.counters["x_tables"] = ns / tables;
}
#define BLOCK_COUNTING_BENCHES(NAME, COUNTING)                                                                 \
    BENCHMARK_CAPTURE(block_counting_bench, NAME##_5x8, 5, 8, 2000, COUNTING)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(block_counting_bench, NAME##_6x9, 6, 9, 10000, COUNTING)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(block_counting_bench, NAME##_8x10, 8, 10, 20000, COUNTING)->Unit(benchmark::kMillisecond);
// Without the vector paths both lane countings fall back to the tables.
#if defined(VOREL_HAVE_SSE2)
BLOCK_COUNTING_BENCHES(lanes, BlockCounting::lanes)
BLOCK_COUNTING_BENCHES(sse2_lanes, BlockCounting::sse2_lanes)
#endif
BLOCK_COUNTING_BENCHES(tables, BlockCounting::partial_tables)

// ---------------------------------------------------------------------------
// Whole searches through tav4, with their early rejection. Pairs are the
// nominal guesses x candidates, so the figure shows what rejection saves.

void type2_4x6_all(benchmark::State& state) {
    set_all_admissible(4, 4, 6);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    const double bare = bare_ns_per_record(engine.work_area + engine.code_table, 1296, 10);
    const PairClock clock;
    for (auto _ : state) testing::run_search(status, 2);
    clock.report(state, 1296.0 * 1296.0, bare);
}
BENCHMARK(type2_4x6_all)->Unit(benchmark::kMicrosecond);

// Type 3 on every code of 4x6: one search, next to one full evaluation of
// every code against every candidate (1,296 x 1,296) by the dispatched
// kernel, timed in the same run ("full_eval_us", ratio "x_full_eval").
double full_evaluation_us(const uint8_t* records, int32_t count, int32_t record_bytes) {
    double best = 1e30;
    int32_t cells[256];
    for (int rep = 0; rep < 15; ++rep) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t g = 0; g < count; ++g) {
            GuessPattern guess;
            pattern_from_record(records + static_cast<int64_t>(g) * record_bytes, engine.positions, record_bytes,
                                guess);
            benchmark::DoNotOptimize(evaluate_guess(guess, records, count, count + 1, cells));
        }
        best =
            std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void type3_4x6_all(benchmark::State& state) {
    set_all_admissible(4, 4, 6);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    const double full = full_evaluation_us(engine.work_area + engine.code_table, 1296, 10);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) testing::run_search(status, 3);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["full_eval_us"] = full;
    state.counters["x_full_eval"] = us / full;
    state.counters["result"] = status[1];
}
BENCHMARK(type3_4x6_all)->Unit(benchmark::kMicrosecond);

void type3_5x8_after_answer(benchmark::State& state) {
    set_all_admissible(5, 5, 8);
    answer_candidates(0 + 0 * 8 + 1 * 64 + 1 * 512 + 2 * 4096, 1,
                      2);  // first guess 0 0 1 1 2, one exact, one colour hit
    const int32_t count = engine.candidate_count;
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
    const double bare = bare_ns_per_record(engine.work_area + engine.code_table, count, 13);
    const PairClock clock;
    for (auto _ : state) testing::run_search(status, 3);
    clock.report(state, 32768.0 * count, bare);
    state.counters["candidates"] = count;
}
BENCHMARK(type3_5x8_after_answer)->Unit(benchmark::kMillisecond);

// Type 3 on 6x9 after the first guess 0 0 1 1 2 2, answered by `exact` and
// `total` hits, and optionally a second guess 3 4 5 3 6 7 answered likewise:
// the large sets of a 6x9 decision tree, each one whole search.
void type3_6x9(benchmark::State& state) {
    set_all_admissible(6, 6, 9);
    constexpr int32_t first = 0 + 0 * 9 + 1 * 81 + 1 * 729 + 2 * 6561 + 2 * 59049;
    constexpr int32_t second = 3 + 4 * 9 + 5 * 81 + 3 * 729 + 6 * 6561 + 7 * 59049;
    answer_candidates(first, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    if (state.range(3) != 0)
        answer_candidates(second, static_cast<int32_t>(state.range(2)), static_cast<int32_t>(state.range(3)));
    const int32_t count = engine.candidate_count;
    Status status;
    const PairClock clock;
    for (auto _ : state) testing::run_search(status, 3);
    clock.report(state, 531441.0 * count, 0);
    state.counters["candidates"] = count;
    state.counters["result"] = status[1];
}
BENCHMARK(type3_6x9)
    ->Args({1, 2, 0, 0})
    ->Args({0, 2, 0, 0})
    ->Args({1, 2, 1, 2})
    ->Args({0, 2, 0, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Type 3 late in a game: the whole lap of 32,768 codes against a small set,
// the sets a decision-tree walk meets by the thousand. Answers to a fixed
// sequence of guesses against one secret cut the set down to about the size
// asked for; the figure is per code of the lap.
void type3_5x8_small_set(benchmark::State& state) {
    const auto target = static_cast<int32_t>(state.range(0));
    constexpr int32_t secret = 21'713;
    struct Turn {
        int32_t guess;
        Answer answer;
    };
    std::vector<Turn> kept;
    const auto replay = [&] {
        set_all_admissible(5, 5, 8);
        for (const Turn& t : kept) answer_candidates(t.guess, t.answer.exact_hits, t.answer.total_hits);
    };
    replay();
    uint32_t guess = 12'345;
    while (engine.candidate_count > target) {
        guess = (guess * 1'103'515'245u + 12'345u) % 32'768u;
        const Turn turn{static_cast<int32_t>(guess), score_indexes(static_cast<int32_t>(guess), secret, 5, 8)};
        answer_candidates(turn.guess, turn.answer.exact_hits, turn.answer.total_hits);
        if (engine.candidate_count < target * 2 / 3) {
            replay();  // overshot: the set without this guess
        } else {
            kept.push_back(turn);
        }
    }
    Status status;
    for (auto _ : state) testing::run_search(status, 3, 1024);
    state.counters["candidates"] = engine.candidate_count;
    state.counters["ns_per_code"] = benchmark::Counter(32768.0 * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(type3_5x8_small_set)
    ->Arg(6)
    ->Arg(8)
    ->Arg(12)
    ->Arg(24)
    ->Arg(48)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);

void type1_6x9_all(benchmark::State& state) {
    set_all_admissible(6, 6, 9);
    Status status;
    int32_t patterns = 0;
    const double bare = bare_ns_per_set_bit();
    const PairClock clock;
    for (auto _ : state) {
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
        patterns = 0;
        do {
            tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
            ++patterns;
        } while (status[0] == VOREL_PENDING);
    }
    // Type 1 has no table; its bare loop is a pass over the bitset's set bits.
    clock.report(state, static_cast<double>(patterns) * engine.candidate_count, bare);
    state.counters["patterns"] = patterns;
    state.counters["result"] = status[1];
}
BENCHMARK(type1_6x9_all)->Unit(benchmark::kMillisecond);

// The processor time this thread has used, in milliseconds: on a shared
// machine a call's wall time also counts the time it waited for a core.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Type 1 on the whole 8x10 code space: each continuation call evaluates one
// pattern against 10^8 candidates, the smallest unit the protocol allows,
// so a call's time is what a front end waits between redraws. Reports the
// longest and the median call, in wall time and in processor time.
void type1_8x10_calls(benchmark::State& state) {
    set_all_admissible(8, 8, 10);
    Status status;
    std::vector<double> calls, cpu;
    for (auto _ : state) {
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
        do {
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_ms();
            tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
            cpu.push_back(thread_cpu_ms() - cpu_start);
            calls.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        } while (status[0] == VOREL_PENDING);
    }
    std::sort(calls.begin(), calls.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["longest_call_ms"] = calls.back();
    state.counters["median_call_ms"] = calls[calls.size() / 2];
    state.counters["longest_call_cpu_ms"] = cpu.back();
    state.counters["median_call_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["result"] = status[1];
}
BENCHMARK(type1_8x10_calls)->Iterations(1)->Unit(benchmark::kMillisecond);

void type0_6x9_all(benchmark::State& state) {
    set_all_admissible(6, 6, 9);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_PATTERNS_TABLE, 0);
    const double bare = bare_ns_per_record(engine.work_area + engine.bitset_bytes, engine.candidate_count, 12);
    const PairClock clock;
    for (auto _ : state) testing::run_search(status, 0);
    clock.report(state, 11.0 * engine.candidate_count, bare);  // 11 partitions of 6
    state.counters["result"] = status[1];
}
BENCHMARK(type0_6x9_all)->Unit(benchmark::kMillisecond);

// The table build for a set near the largest whose table fits beside the
// bitset: 7 positions, 8 colours, about 813,700 candidates (room for 815,857).
void preparation_7x8_near_limit(benchmark::State& state) {
    set_candidates(7, 7, 8, [](int32_t index) { return index % 1000 < 388; });
    const int32_t count = engine.candidate_count;
    // Bare: writing the same bytes of table, the fastest of a few passes.
    double bare = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        const auto start = std::chrono::steady_clock::now();
        std::memset(engine.work_area + engine.bitset_bytes, rep, static_cast<size_t>(count) * 15);
        benchmark::ClobberMemory();
        bare = std::min(
            bare, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count);
    }
    Status status;
    const PairClock clock;
    for (auto _ : state) {
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
        benchmark::DoNotOptimize(status[0]);
    }
    clock.report(state, count, bare);  // "pairs" here are candidates written
    state.counters["candidates"] = count;
    state.counters["refused"] = status[0] == VOREL_PENDING;
}
BENCHMARK(preparation_7x8_near_limit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel
