// How long each hint of `auto` takes where the strategy library plays it
// (AutoChooser, asked as the front ends ask it: the history alone, the
// candidates worked out inside), one hint at a time:
//
//   vorel_auto_hints N Q [--depth D] [--sample S] [--seed X] [--threads T]
//
// times the hint at every position the game reaches in its first D guesses
// (default 4: the shipped guesses of 6x9 and the first one computed below
// them), then the hints of S (default 200) secrets drawn at random and played
// to the end. Each thread times its own hints; on a busy machine the times
// are upper bounds. Prints, by guess number, the positions, the slowest and
// the mean hint, and the slowest position's history.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

struct Timing {
    int64_t hints = 0;
    int64_t left_to_engine = 0;  // positions the library leaves to the engine's mix
    double total_ms = 0;
    double slowest_ms = 0;
    std::vector<Step> slowest_history;
    size_t slowest_candidates = 0;

    void add(double ms, std::span<const Step> history, size_t candidates) {
        ++hints;
        total_ms += ms;
        if (ms <= slowest_ms) return;
        slowest_ms = ms;
        slowest_history.assign(history.begin(), history.end());
        slowest_candidates = candidates;
    }
    void merge(const Timing& other) {
        hints += other.hints;
        left_to_engine += other.left_to_engine;
        total_ms += other.total_ms;
        if (other.slowest_ms > slowest_ms) {
            slowest_ms = other.slowest_ms;
            slowest_history = other.slowest_history;
            slowest_candidates = other.slowest_candidates;
        }
    }
};

// By the number of the guess hinted at (1: the opening), and by the
// candidates left, in powers of two (entry b: below 2^b).
struct Timings {
    std::map<size_t, Timing> by_guess;
    std::map<int32_t, Timing> by_candidates;

    void merge(const Timings& other) {
        for (const auto& [guess, timing] : other.by_guess) by_guess[guess].merge(timing);
        for (const auto& [bucket, timing] : other.by_candidates) by_candidates[bucket].merge(timing);
    }
};

int32_t bucket(size_t candidates) {
    int32_t b = 0;
    while ((size_t{1} << b) <= candidates) ++b;
    return b;
}

class HintTimer {
public:
    HintTimer(const Game& game, Timings& timings) : game_(game), chooser_(game), timings_(timings) {}

    // The hint after `history`, timed; -1 where the library leaves it to the engine.
    int32_t hint(std::span<const Step> history, size_t candidates) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<AutoGuess> guess = chooser_.choose(history);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        Timing& timing = timings_.by_guess[history.size() + 1];
        Timing& sized = timings_.by_candidates[bucket(candidates)];
        if (!guess) {
            ++timing.left_to_engine;
            ++sized.left_to_engine;
            return -1;
        }
        timing.add(ms, history, candidates);
        sized.add(ms, history, candidates);
        return guess->guess;
    }

    // Every position below `history` (whose candidates are `left`) within `depth` guesses.
    void walk(std::vector<Step>& history, const std::vector<int32_t>& left, size_t depth) {
        if (left.size() < 2 || history.size() >= depth) return;
        const int32_t guess = hint(history, left.size());
        if (guess < 0) return;
        std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> parts;
        for (const int32_t secret : left) {
            const Answer answer = game_.score(guess, secret);
            if (answer.exact_hits < game_.shape().positions)
                parts[{answer.exact_hits, answer.colour_hits}].push_back(secret);
        }
        for (const auto& [answer, part] : parts) {
            history.push_back({guess, {answer.first, answer.second}});
            walk(history, part, depth);
            history.pop_back();
        }
    }

    // The hints of one game against `secret`, to the end.
    void play(int32_t secret) {
        std::vector<Step> history;
        std::vector<int32_t> left = game_.admissible_codes();
        while (left.size() > 1) {
            const int32_t guess = hint(history, left.size());
            if (guess < 0 || guess == secret) return;
            const Answer answer = game_.score(guess, secret);
            history.push_back({guess, answer});
            left = game_.filter(left, guess, answer);
        }
    }

private:
    const Game& game_;
    AutoChooser chooser_;
    Timings& timings_;
};

std::string code_text(const Game& game, int32_t code) {
    std::string text;
    for (int32_t p = 0; p < game.shape().positions; ++p) {
        text.insert(text.begin(), static_cast<char>('A' + code % game.shape().colours));
        code /= game.shape().colours;
    }
    return text;
}

void print_row(const char* label, const Timing& timing) {
    std::printf("  %12s %6lld %19lld %11.1f %8.2f\n", label, static_cast<long long>(timing.hints),
                static_cast<long long>(timing.left_to_engine), timing.slowest_ms,
                timing.hints ? timing.total_ms / static_cast<double>(timing.hints) : 0.0);
}

void print(const Game& game, const char* title, const Timings& timings) {
    std::printf("%s\n         guess  hints  left to the engine  slowest ms  mean ms\n", title);
    Timing all;
    char label[32];
    for (const auto& [guess, timing] : timings.by_guess) {
        std::snprintf(label, sizeof label, "%zu", guess);
        print_row(label, timing);
        all.merge(timing);
    }
    std::printf("    candidates\n");
    for (const auto& [b, timing] : timings.by_candidates) {
        std::snprintf(label, sizeof label, "< %lld", static_cast<long long>(int64_t{1} << b));
        print_row(label, timing);
    }
    std::printf("  slowest: %.1f ms, %zu candidates, after", all.slowest_ms, all.slowest_candidates);
    for (const Step& step : all.slowest_history)
        std::printf(" %s=%d,%d", code_text(game, step.guess).c_str(), step.answer.exact_hits, step.answer.colour_hits);
    std::printf("\n");
}

// Runs `work(timer, item)` for items 0 .. count-1 on `threads` threads.
template <typename Work>
Timings share_out(const Game& game, int32_t threads, size_t count, const Work& work) {
    std::atomic<size_t> next{0};
    std::mutex merging;
    Timings merged;
    std::vector<std::thread> workers;
    for (int32_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            Timings mine;
            HintTimer timer(game, mine);
            for (size_t item = next++; item < count; item = next++) work(timer, item);
            const std::lock_guard hold(merging);
            merged.merge(mine);
        });
    for (std::thread& worker : workers) worker.join();
    return merged;
}

}  // namespace
}  // namespace vorel::strategy_library

int main(int argc, char** argv) {
    using namespace vorel::strategy_library;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s N Q [--depth D] [--sample S] [--seed X] [--threads T]\n", argv[0]);
        return 2;
    }
    const int32_t positions = std::atoi(argv[1]), colours = std::atoi(argv[2]);
    size_t depth = 4, sample = 200;
    uint32_t seed = 1;
    int32_t threads = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--depth")
            depth = static_cast<size_t>(std::atoll(argv[i + 1]));
        else if (arg == "--sample")
            sample = static_cast<size_t>(std::atoll(argv[i + 1]));
        else if (arg == "--seed")
            seed = static_cast<uint32_t>(std::atoll(argv[i + 1]));
        else if (arg == "--threads")
            threads = std::max(1, std::atoi(argv[i + 1]));
    }
    const Game game({positions, colours, positions});
    const auto& codes = game.admissible_codes();

    // The opening's answers, shared out; each thread times its own positions below them.
    Timings opening;
    HintTimer opener(game, opening);
    std::vector<Step> none;
    const int32_t first = opener.hint(none, codes.size());
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> parts;
    if (first >= 0)
        for (const int32_t secret : codes) {
            const Answer answer = game.score(first, secret);
            if (answer.exact_hits < positions) parts[{answer.exact_hits, answer.colour_hits}].push_back(secret);
        }
    std::vector<std::pair<Step, std::vector<int32_t>>> branches;
    for (auto& [answer, part] : parts) branches.push_back({{first, {answer.first, answer.second}}, std::move(part)});
    Timings walked = share_out(game, threads, branches.size(), [&](HintTimer& timer, size_t item) {
        std::vector<Step> history{branches[item].first};
        timer.walk(history, branches[item].second, depth);
    });
    walked.merge(opening);
    char title[96];
    std::snprintf(title, sizeof title, "%dx%d, every position of the first %zu guesses:", positions, colours, depth);
    print(game, title, walked);

    std::mt19937 draw(seed);
    std::vector<int32_t> secrets(sample);
    for (int32_t& secret : secrets) secret = codes[std::uniform_int_distribution<size_t>(0, codes.size() - 1)(draw)];
    const Timings played =
        share_out(game, threads, secrets.size(), [&](HintTimer& timer, size_t item) { timer.play(secrets[item]); });
    std::snprintf(title, sizeof title, "%zu secrets drawn (seed %u), every hint to the end:", sample, seed);
    print(game, title, played);
    return 0;
}
