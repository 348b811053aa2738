// How long the engine calls of a game take, by kind: plays `vorel solve`
// games with the terminal front end's own client, and prints for each game
// shape and strategy the longest call of every kind, the number of calls and
// the whole time. A front end that calls the engine between frames wants
// every call within one frame.
//
//   vorel_frame_bench [--games N] [--shapes 6x9,8x10] [--strategies auto,0,..,6]
//                     [--seed S] [--seconds S] [--fixed-budgets]
//
// --seconds stops each shape and strategy after that long (the longest
// calls are then those of the part played; the row says so).
// --fixed-budgets plays with the fixed budgets of earlier releases (a call
// size that did not follow the candidate count), for comparison in one run.
// Run it against another build of the library with LD_LIBRARY_PATH.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine_client.h"
#include "evaluation.h"
#include "game_session.h"
#include "strategy.h"

namespace vorel::app {
namespace {

struct Longest {
    int64_t nanoseconds = 0;
    int32_t type = -1;
    int32_t budget = 0;
    int64_t calls = 0;
};

struct CallTimes final : CallObserver {
    void call_made(const EngineCall& call) override {
        Longest& kind = by_kind[static_cast<size_t>(call.kind)];
        ++kind.calls;
        ++calls;
        total_nanoseconds += call.nanoseconds;
        if (call.nanoseconds > kind.nanoseconds) {
            kind.nanoseconds = call.nanoseconds;
            kind.type = call.type;
            kind.budget = call.budget;
        }
    }
    std::array<Longest, call_kinds> by_kind{};
    int64_t calls = 0;
    int64_t total_nanoseconds = 0;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The call sizes of earlier releases, whatever the game.
Budgets fixed_budgets() {
    Budgets budgets;
    budgets.fill_bytes = 1 << 16;
    budgets.sweep_codes = 1 << 16;
    budgets.list_entries = 1 << 14;
    budgets.skip_bytes = 1 << 16;
    budgets.candidate_guesses = 32;
    budgets.code_space_codes = 1 << 10;
    budgets.candidate_pairs = budgets.code_space_pairs = INT64_MAX / 2;  // the limits alone
    return budgets;
}

double ms(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

void print_row(const std::string& shape_name, const std::string& strategy_name, const CallTimes& times, double seconds,
               int64_t guesses, uint32_t played) {
    int64_t longest = 0;
    for (const Longest& kind : times.by_kind) longest = std::max(longest, kind.nanoseconds);
    std::printf("%-5s %-9s longest %7.2f ms  calls %9lld  engine %8.3f s  wall %8.3f s  guesses %lld (%08x)\n",
                shape_name.c_str(), strategy_name.c_str(), ms(longest), static_cast<long long>(times.calls),
                ms(times.total_nanoseconds) / 1e3, seconds, static_cast<long long>(guesses), played);
    for (int k = 0; k < call_kinds; ++k) {
        const Longest& kind = times.by_kind[static_cast<size_t>(k)];
        if (kind.calls == 0) continue;
        std::printf("      %-16s %7.2f ms  (type %2d, budget %9d)  calls %9lld\n",
                    std::string(call_kind_name(static_cast<CallKind>(k))).c_str(), ms(kind.nanoseconds), kind.type,
                    kind.budget, static_cast<long long>(kind.calls));
    }
    std::fflush(stdout);
}

int run(int argc, char** argv) {
    int games = 1;
    uint32_t seed = 1;
    bool fixed = false;
    double stop_after = 0;
    std::vector<std::string> shapes{"6x9", "8x10"};
    std::vector<std::string> strategy_names{"auto", "0", "1", "2", "3", "4", "5", "6"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--games" && has_value) {
            games = std::atoi(argv[++i]);
        } else if (arg == "--seed" && has_value) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--shapes" && has_value) {
            shapes = split(argv[++i]);
        } else if (arg == "--strategies" && has_value) {
            strategy_names = split(argv[++i]);
        } else if (arg == "--seconds" && has_value) {
            stop_after = std::atof(argv[++i]);
        } else if (arg == "--fixed-budgets") {
            fixed = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--games N] [--shapes 6x9,8x10] [--strategies auto,0,...] [--seed S] "
                         "[--seconds S] [--fixed-budgets]\n",
                         argv[0]);
            return 2;
        }
    }
    for (const std::string& shape_name : shapes) {
        GameShape shape;
        if (std::sscanf(shape_name.c_str(), "%dx%d", &shape.positions, &shape.colours) != 2) return 2;
        shape.max_repeat = shape.positions;
        for (const std::string& name : strategy_names) {
            const std::optional<Strategy> strategy = parse_strategy(name);
            if (!strategy) {
                std::fprintf(stderr, "unknown strategy %s\n", name.c_str());
                return 2;
            }
            EngineClient engine(fixed ? fixed_budgets() : Budgets{});
            CallTimes times;
            engine.set_call_observer(&times);
            SessionOptions options;
            options.shape = shape;
            GameSession session(engine, options);
            std::mt19937 draw(seed);
            int64_t guesses = 0;
            const auto start = std::chrono::steady_clock::now();
            const auto elapsed = [&] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            };
            struct Stop {};
            if (stop_after > 0)
                engine.set_tick([&] {
                    if (elapsed() > stop_after) throw Stop{};
                });
            bool stopped = false;
            uint32_t played = 2166136261u;  // every guess played, hashed: equal runs play equal games
            const auto on_turn = [&](const Proposal& proposal, Answer, const Report&) {
                played = (played ^ static_cast<uint32_t>(proposal.code)) * 16777619u;
            };
            try {
                for (int g = 0; g < games; ++g) {
                    const auto secret =
                        static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, shape.code_space() - 1)(draw));
                    guesses += play_against(session, *strategy, secret, 40, on_turn).value_or(0);
                }
            } catch (const Stop&) {
                stopped = true;
            }
            print_row(shape_name, name + (stopped ? " (stopped)" : ""), times, elapsed(), guesses, played);
        }
    }
    return 0;
}

}  // namespace
}  // namespace vorel::app

int main(int argc, char** argv) {
    try {
        return vorel::app::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorel_frame_bench: %s\n", error.what());
        return 1;
    }
}
