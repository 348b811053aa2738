// The candidate passes of the largest game (8 positions, 10 colours,
// 100,000,000 codes, a 12.5 MB bitset), each timed beside a plain memory scan
// of that bitset and beside two reference odometers, so that the counter
// vs_scan reads as "times the cost of just reading the bitset once";
// ns_per_unit gives each figure per code (or list entry). The fresh-set
// filters and builds also cover 5x8 and 6x9, the shapes of a tree replay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace {

using vorel::engine;
using vorel::testing::Status;
using Clock = std::chrono::steady_clock;

constexpr int32_t positions = 8;
constexpr int32_t colours = 10;
constexpr int32_t space = 100'000'000;
constexpr int32_t bytes = space / 8;
const int32_t first_guess = 76'543'210;  // colours 0..7 at positions 0..7

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// OR of every 64-bit word of the bitset: the floor for any pass that reads it.
uint64_t scan_bitset() {
    const uint8_t* bits = vorel::candidate_bits();
    uint64_t acc[4] = {};
    for (int32_t i = 0; i < bytes; i += 32) {
        for (int j = 0; j < 4; ++j) {
            uint64_t w;
            std::memcpy(&w, bits + i + 8 * j, 8);
            acc[j] |= w;
        }
    }
    return acc[0] | acc[1] | acc[2] | acc[3];
}

// The best of ten plain scans, taken next to each timed pass so that both see
// the same machine.
double plain_scan_seconds() {
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(scan_bitset());
        best = std::min(best, seconds_since(start));
    }
    return best;
}

// Runs `work` per iteration after `prepare` (untimed) and reports the mean
// against the plain scan.
void timed(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& work,
           double units_per_iteration) {
    double total = 0;
    const double scan = plain_scan_seconds();
    for (auto _ : state) {
        prepare();
        const auto start = Clock::now();
        work();
        const double t = seconds_since(start);
        state.SetIterationTime(t);
        total += t;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["vs_scan"] = mean / scan;
    state.counters["scan_ms"] = scan * 1e3;
    state.counters["M_units_per_s"] = units_per_iteration / mean / 1e6;
    state.counters["ns_per_unit"] = mean * 1e9 / units_per_iteration;
}

void new_game(int32_t max_repeat) {
    Status status;
    vorel::testing::start_game(status, positions, max_repeat, colours);
}

void filter_pass(int32_t guess, int32_t exact, int32_t total) {
    Status status;
    const int32_t length = engine.list_mode ? engine.candidate_count : space;
    status[0] = VOREL_FILTER_START;
    tav2(status.data(), guess, exact, total);
    status[0] = length;
    tav2(status.data(), 0, 0, 0);
}

std::vector<uint8_t>& saved_bits() {
    static std::vector<uint8_t> copy(static_cast<size_t>(bytes));
    return copy;
}

void BM_PlainScan(benchmark::State& state) {
    new_game(8);
    timed(
        state, [] {}, [] { benchmark::DoNotOptimize(scan_bitset()); }, bytes);
}

// Reference: the sweep of the engine, one code at a time, testing the repeat limit.
void BM_OdometerCodeByCode(benchmark::State& state) {
    new_game(8);
    const int32_t limit = static_cast<int32_t>(state.range(0));
    timed(
        state, [] {},
        [limit] {
            int32_t digits[vorel::digit_slots], tally[vorel::max_colours], counter = 0, admissible = 0;
            vorel::sweep_start(digits, tally, counter);
            while (counter > 0) {
                vorel::sweep_step(digits, tally, counter);
                bool ok = true;
                for (int32_t c = 0; c < colours; ++c) ok &= tally[c] <= limit;
                admissible += ok;
            }
            benchmark::DoNotOptimize(admissible);
        },
        space);
}

// Reference: a tight odometer that handles position 0 in blocks of `colours`
// codes and keeps, per digit change, the number of colours over the limit and
// the number with room for position 0.
void BM_OdometerBlocked(benchmark::State& state) {
    const int32_t limit = static_cast<int32_t>(state.range(0));
    timed(
        state, [] {},
        [limit] {
            int32_t digit[positions] = {}, tally[colours] = {};
            for (int32_t p = 1; p < positions; ++p) digit[p] = colours - 1;
            tally[colours - 1] = positions - 1;
            int32_t over = 0, room = 0;
            for (int32_t c = 0; c < colours; ++c) over += tally[c] > limit, room += tally[c] < limit;
            auto leave = [&](int32_t c) {
                --tally[c];
                over -= tally[c] == limit;
                room += tally[c] == limit - 1;
            };
            auto enter = [&](int32_t c) {
                ++tally[c];
                over += tally[c] == limit + 1;
                room -= tally[c] == limit;
            };
            int64_t admissible = 0;
            for (int32_t block = space / colours - 1;; --block) {
                if (over == 0) admissible += room;
                if (block == 0) break;
                for (int32_t p = 1; p < positions; ++p) {
                    const int32_t d = digit[p];
                    leave(d);
                    if (d != 0) {
                        digit[p] = d - 1;
                        enter(d - 1);
                        break;
                    }
                    digit[p] = colours - 1;
                    enter(colours - 1);
                }
            }
            benchmark::DoNotOptimize(admissible);
        },
        space);
}

void BM_CodeSweepBuild(benchmark::State& state) {
    const int32_t limit = static_cast<int32_t>(state.range(0));
    Status status;
    timed(
        state,
        [&] {
            status[0] = 0;
            tav1(status.data(), positions, limit, colours);
            status[0] = bytes;
            tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
        },
        [&] {
            status[0] = space;
            tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
        },
        space);
    state.counters["candidates"] = status[0];
}

// The subset sweep's whole build pass (28 calls of 10,000,000 codes for max_repeat 1).
void BM_SubsetSweepBuild(benchmark::State& state) {
    const int32_t limit = static_cast<int32_t>(state.range(0));
    Status status;
    timed(
        state,
        [&] {
            status[0] = VOREL_SETUP_SUBSET_SWEEP;
            tav1(status.data(), positions, limit, colours);
            status[0] = bytes;
            tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
        },
        [&] {
            do {
                tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
            } while (status[0] == VOREL_PENDING);
        },
        space);
    state.counters["candidates"] = status[0];
}

// Right after setup with every code admissible; the answer keeps 13% (1 exact, 4 total)
// or 0.8% (0 exact, 2 total).
void BM_FilterDense(benchmark::State& state) {
    const int32_t exact = static_cast<int32_t>(state.range(0)), total = static_cast<int32_t>(state.range(1));
    new_game(8);
    timed(
        state, [] { std::memset(vorel::candidate_bits(), 0xFF, bytes); },
        [&] { filter_pass(first_guess, exact, total); }, space);
    state.counters["candidates"] = engine.candidate_count;
}

// The second guess (colours 8, 9, 0, 1, 8, 9, 2, 3) answered for a secret among the candidates.
constexpr int32_t second_guess = 32'981'098;

// After one answer: 0 exact, 2 total (794,416 candidates, 0.8% of the bits)
// or 2 exact, 6 total (2,439,360, 2.4%).
void BM_FilterSparse(benchmark::State& state) {
    new_game(8);
    filter_pass(first_guess, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    std::memcpy(saved_bits().data(), vorel::candidate_bits(), bytes);
    const int32_t count = engine.candidate_count;
    const vorel::Answer answer = vorel::score_indexes(second_guess, engine.candidate_list[4321], positions, colours);
    timed(
        state,
        [&] {
            std::memcpy(vorel::candidate_bits(), saved_bits().data(), bytes);
            engine.candidate_count = count;
        },
        [&] { filter_pass(second_guess, answer.exact_hits, answer.total_hits); }, space);
    state.counters["candidates"] = engine.candidate_count;
}

// List mode after one answer (1 exact, 2 total for the guess with colours
// 0, 1, 2, ... at positions 0, 1, 2, ...), then a second guess (colours q-2,
// q-1, 0, 1, q-2, q-1, 2, 3) answered for one of the survivors. On 8x10 the
// list holds the first 500,000 of the 565,656 survivors; ns_per_entry is the
// time per list entry walked. The third figure, where given, is the budget of
// each call (the terminal front end's 16,384 entries); else one call walks all.
void BM_FilterList(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0)), q = static_cast<int32_t>(state.range(1));
    const int32_t budget = state.range(2) > 0 ? static_cast<int32_t>(state.range(2)) : 1 << 30;
    const auto codes = static_cast<int32_t>(vorel::testing::code_space_of(n, q));
    const int32_t pattern[] = {q - 2, q - 1, 0, 1, q - 2, q - 1, 2, 3};
    int32_t first = 0, second = 0;
    for (int32_t p = n - 1; p >= 0; --p) {
        first = first * q + p;
        second = second * q + pattern[p];
    }
    Status status;
    vorel::testing::start_game(status, n, n, q);
    vorel::testing::apply_answer(status, first, 1, 2, codes);
    const int32_t entries = std::min(engine.candidate_count, vorel::candidate_list_capacity);
    static std::vector<int32_t> list;
    list.assign(engine.candidate_list, engine.candidate_list + entries);
    engine.list_mode = 1;
    const vorel::Answer answer = vorel::score_indexes(second, list[4321 % entries], n, q);
    timed(
        state,
        [entries] {
            std::copy(list.begin(), list.end(), engine.candidate_list);
            engine.candidate_count = entries;
        },
        [&] { vorel::testing::apply_answer(status, second, answer.exact_hits, answer.total_hits, entries, budget); },
        entries);
    state.counters["entries"] = entries;
    state.counters["candidates"] = engine.candidate_count;
    state.counters["ns_per_entry"] = 1e3 / state.counters["M_units_per_s"];
    engine.list_mode = 0;
}

// A full lap of skip calls around a bitset with a single candidate.
void BM_SkipNavigation(benchmark::State& state) {
    new_game(8);
    filter_pass(first_guess, 8, 8);
    Status status;
    timed(
        state, [] {},
        [&] {
            status[1] = first_guess;
            tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_STEP, VOREL_NAV_MOVE);
            status[0] = bytes;
            tav3(status.data(), VOREL_NAV_UP, VOREL_NAV_SKIP, VOREL_NAV_MOVE);
        },
        bytes);
    state.counters["found"] = status[1] == first_guess;
}

// Shapes of the replay of a decision tree: a new game, then one filter over
// the freshly built set; ns_per_unit is per code of the space. 8x10 with a
// repeat limit of 1 is also the sparse shape of 1.8 % (1,814,400 codes).
struct Shape {
    int32_t n, q;
};
constexpr Shape shapes[] = {{5, 8}, {6, 9}, {8, 10}};

int32_t space_of(const Shape& s) {
    int32_t v = 1;
    for (int32_t p = 0; p < s.n; ++p) v *= s.q;
    return v;
}

// The guess with colours 0, 1, 2, ... (mod q) at positions 0, 1, 2, ...
int32_t ascending_guess(const Shape& s) {
    int32_t index = 0;
    for (int32_t p = s.n - 1; p >= 0; --p) index = index * s.q + p % s.q;
    return index;
}

// The candidate a third of the way up the set, as the hidden code of the answer.
int32_t code_of_rank(int32_t rank, int32_t codes) {
    for (int32_t i = 0; i < codes; ++i)
        if ((vorel::candidate_bits()[i >> 3] >> (i & 7) & 1) != 0 && rank-- == 0) return i;
    return 0;
}

// Args: shape, max_repeat. The answer is the one the candidate a third of the
// way up the set gives to the ascending guess. The set is rebuilt by the
// engine's own setup once and restored from a copy before each pass (untimed).
void BM_FilterFresh(benchmark::State& state) {
    const Shape s = shapes[state.range(0)];
    const auto limit = static_cast<int32_t>(state.range(1));
    const int32_t codes = space_of(s);
    const int32_t set_bytes = (codes + 7) / 8;
    Status status;
    vorel::testing::start_game(status, s.n, limit, s.q);
    std::memcpy(saved_bits().data(), vorel::candidate_bits(), static_cast<size_t>(set_bytes));
    const int32_t count = engine.candidate_count;
    const vorel::Answer answer = vorel::score_indexes(ascending_guess(s), code_of_rank(count / 3, codes), s.n, s.q);
    timed(
        state,
        [&] {
            std::memcpy(vorel::candidate_bits(), saved_bits().data(), static_cast<size_t>(set_bytes));
            engine.candidate_count = count;
        },
        [&] {
            status[0] = VOREL_FILTER_START;
            tav2(status.data(), ascending_guess(s), answer.exact_hits, answer.total_hits);
            status[0] = codes;
            tav2(status.data(), 0, 0, 0);
        },
        codes);
    state.counters["set"] = count;
    state.counters["exact"] = answer.exact_hits;
    state.counters["total"] = answer.total_hits;
    state.counters["candidates"] = engine.candidate_count;
}

// As BM_FilterFresh, but each iteration applies another guess than the one
// before, so that nothing the filter kept from the previous pass applies.
void BM_FilterFreshNewAnswer(benchmark::State& state) {
    const Shape s = shapes[state.range(0)];
    const auto limit = static_cast<int32_t>(state.range(1));
    const int32_t codes = space_of(s);
    const int32_t set_bytes = (codes + 7) / 8;
    Status status;
    vorel::testing::start_game(status, s.n, limit, s.q);
    std::memcpy(saved_bits().data(), vorel::candidate_bits(), static_cast<size_t>(set_bytes));
    const int32_t count = engine.candidate_count;
    const int32_t guesses[2] = {ascending_guess(s), ascending_guess(s) + 1};
    const int32_t secret = code_of_rank(count / 3, codes);
    int32_t turn = 0;
    timed(
        state,
        [&] {
            std::memcpy(vorel::candidate_bits(), saved_bits().data(), static_cast<size_t>(set_bytes));
            engine.candidate_count = count;
            turn ^= 1;
        },
        [&] {
            const vorel::Answer answer = vorel::score_indexes(guesses[turn], secret, s.n, s.q);
            status[0] = VOREL_FILTER_START;
            tav2(status.data(), guesses[turn], answer.exact_hits, answer.total_hits);
            status[0] = codes;
            tav2(status.data(), 0, 0, 0);
        },
        codes);
    state.counters["set"] = count;
}

// Args: shape, max_repeat: the code sweep's build pass in one call.
void BM_CodeSweepBuildShape(benchmark::State& state) {
    const Shape s = shapes[state.range(0)];
    const auto limit = static_cast<int32_t>(state.range(1));
    const int32_t codes = space_of(s);
    Status status;
    timed(
        state,
        [&] {
            status[0] = 0;
            tav1(status.data(), s.n, limit, s.q);
            status[0] = (codes + 7) / 8;
            tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
        },
        [&] {
            status[0] = codes;
            tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
        },
        codes);
    state.counters["candidates"] = status[0];
}

// Other work on the machine only ever slows a run down: five repetitions,
// with the median and the best ("_min") of each figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void configure(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_PlainScan)->Apply(configure);
BENCHMARK(BM_OdometerCodeByCode)->Arg(2)->Apply(configure);
BENCHMARK(BM_OdometerBlocked)->Arg(1)->Arg(2)->Arg(8)->Apply(configure);
BENCHMARK(BM_CodeSweepBuild)->Arg(1)->Arg(2)->Arg(8)->Apply(configure);
BENCHMARK(BM_SubsetSweepBuild)->Arg(1)->Arg(7)->Apply(configure);
BENCHMARK(BM_FilterDense)->Args({1, 4})->Args({0, 2})->Apply(configure);
BENCHMARK(BM_FilterSparse)->Args({0, 2})->Args({2, 6})->Apply(configure);
BENCHMARK(BM_FilterList)
    ->Args({5, 8, 0})
    ->Args({6, 9, 0})
    ->Args({8, 10, 0})
    ->Args({6, 9, 16384})
    ->Args({8, 10, 16384})
    ->Apply(configure);
// 5x8, 6x9, 8x10, each with every code admissible and with repeat limits 1 and 2.
BENCHMARK(BM_FilterFresh)
    ->Args({0, 5})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 6})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({2, 8})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Apply(configure);
BENCHMARK(BM_FilterFreshNewAnswer)->Args({0, 5})->Args({1, 6})->Args({2, 8})->Apply(configure);
BENCHMARK(BM_CodeSweepBuildShape)
    ->Args({0, 5})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 6})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Apply(configure);
BENCHMARK(BM_SkipNavigation)->Apply(configure);

}  // namespace
