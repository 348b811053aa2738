// Makes the shipped table of the heuristics' openings and checks it.
//
//   vorel_openings [--threads N] > src/strategy_library/shipped_openings.cpp
//       finds the openings of every shipped game (about 45 minutes on 6
//       cores, 6x9 three quarters of it) and writes the table's file;
//   vorel_openings --check [--threads N] [--most-codes M]
//       finds the openings of the games in the shipped table again (those
//       of at most M admissible codes) and reports any that differ;
//   vorel_openings --show N Q K [--threads N] [--strategy NAME]
//       every pattern's opening of one game with each heuristic's figures
//       (or only NAME's: most-parts, entropy or expected-size).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "strategy_library/best_opening.h"
#include "strategy_library/game_codes.h"
#include "strategy_library/partition_scores.h"
#include "strategy_library/shipped_openings.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

using detail::GameCodes;
using detail::OpeningFigures;
using detail::ShippedOpenings;

constexpr Strategy heuristics[] = {Strategy::most_parts, Strategy::entropy, Strategy::expected_size};

// Every game of at most this many admissible codes is shipped, with every
// repeat limit, when it has more than one pattern to choose from...
constexpr int64_t most_shipped_codes = 1 << 16;
// ...and these larger common ones (positions, colours, max_repeat).
constexpr int8_t larger_games[][3] = {{6, 9, 6}};

int64_t admissible_count(int32_t n, int32_t q, int32_t k) {
    // ways[l]: the ways to fill l of the n positions with the colours so far.
    int64_t binomial[9][9] = {};
    for (int32_t a = 0; a <= n; ++a) {
        binomial[a][0] = 1;
        for (int32_t b = 1; b <= a; ++b) binomial[a][b] = binomial[a - 1][b - 1] + binomial[a - 1][b];
    }
    int64_t ways[9] = {1};
    for (int32_t colour = 0; colour < q; ++colour) {
        int64_t next[9] = {};
        for (int32_t length = 0; length <= n; ++length)
            for (int32_t copies = 0; copies <= k && length + copies <= n; ++copies)
                next[length + copies] += ways[length] * binomial[length + copies][copies];
        std::memcpy(ways, next, sizeof ways);
    }
    return ways[n];
}

// Repeat patterns: the ways to write n as a sum of at most `parts` parts of
// at most `largest` each, the parts in falling order.
int32_t pattern_count(int32_t n, int32_t parts, int32_t largest) {
    if (n == 0) return 1;
    int32_t count = 0;
    for (int32_t first = 1; first <= largest && first <= n && parts > 0; ++first)
        count += pattern_count(n - first, parts - 1, first);
    return count;
}

int64_t code_space(int32_t n, int32_t q) {
    int64_t space = 1;
    for (int32_t p = 0; p < n; ++p) space *= q;
    return space;
}

struct Shape {
    int32_t positions, colours, max_repeat;
};

std::vector<Shape> shipped_shapes() {
    std::vector<Shape> shapes;
    for (int32_t n = 2; n <= 8; ++n)
        for (int32_t q = 2; q <= 20 && code_space(n, q) <= max_library_code_space; ++q)
            for (int32_t k = 1; k <= n; ++k) {
                const int64_t codes = admissible_count(n, q, k);
                bool larger = false;
                for (const auto& g : larger_games) larger = larger || (g[0] == n && g[1] == q && g[2] == k);
                // One pattern (no repeats, or too few colours for another) leaves no choice.
                const bool choice = pattern_count(n, q, k) > 1;
                if (choice && (codes <= most_shipped_codes || larger)) shapes.push_back({n, q, k});
            }
    return shapes;
}

std::string pattern_letters(const GameCodes& game, int32_t rank) {
    std::string letters;
    for (int32_t p = game.positions() - 1; p >= 0; --p) letters += static_cast<char>('A' + game.record(rank)[p]);
    return letters;
}

// Every pattern's figures, the best marked, to `out`.
void print_trials(std::FILE* out, const GameCodes& game, Strategy strategy, const detail::OpeningSearch& search,
                  double seconds) {
    std::fprintf(out, "%dx%d repeat %d %s (%.2f s):\n", game.positions(), game.colours(), game.max_repeat(),
                 std::string(strategy_name(strategy)).c_str(), seconds);
    for (const detail::OpeningTrial& trial : search.trials)
        std::fprintf(out, "  %s %-8s code %7d  total %9lld  average %.4f  worst %d\n",
                     trial.rank == search.best ? "*" : " ", pattern_letters(game, trial.rank).c_str(),
                     game.codes()[static_cast<size_t>(trial.rank)], static_cast<long long>(trial.totals.total_guesses),
                     static_cast<double>(trial.totals.total_guesses) / static_cast<double>(trial.totals.secrets),
                     trial.totals.worst_case);
}

// The openings of one game; every pattern's figures go to `report` when given.
// Only `only`'s opening is found when it is a heuristic; the others stay -1.
ShippedOpenings find_openings(const Shape& shape, int32_t threads, std::FILE* report,
                              std::optional<Strategy> only = std::nullopt) {
    const GameCodes game(shape.positions, shape.colours, shape.max_repeat);
    const detail::PartWeights weights(static_cast<int32_t>(game.codes().size()));
    ShippedOpenings row;
    row.positions = static_cast<int8_t>(shape.positions);
    row.colours = static_cast<int8_t>(shape.colours);
    row.max_repeat = static_cast<int8_t>(shape.max_repeat);
    for (const Strategy strategy : heuristics) {
        if (only && *only != strategy) continue;
        const auto start = std::chrono::steady_clock::now();
        const detail::OpeningSearch search = detail::search_opening(game, weights, strategy, threads);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (report != nullptr) {
            print_trials(report, game, strategy, search, seconds);
            std::fflush(report);
        }
        for (const detail::OpeningTrial& trial : search.trials)
            if (trial.rank == search.best)
                row.by_strategy[static_cast<size_t>(strategy)] = {game.codes()[static_cast<size_t>(trial.rank)],
                                                                  static_cast<int32_t>(trial.totals.total_guesses),
                                                                  trial.totals.worst_case};
    }
    return row;
}

std::string row_text(const ShippedOpenings& row) {
    std::string text = "    {" + std::to_string(row.positions) + ", " + std::to_string(row.colours) + ", " +
                       std::to_string(row.max_repeat) + ", {";
    for (size_t s = 0; s < 3; ++s) {
        const OpeningFigures& f = row.by_strategy[s];
        text += (s ? ", {" : "{") + std::to_string(f.guess) + ", " + std::to_string(f.total_guesses) + ", " +
                std::to_string(f.worst_case) + "}";
    }
    return text + "}},";
}

const char* const file_head = R"(// The heuristics' best openings (best_opening.h) of common games: every game
// of at most %lld admissible codes that has more than one repeat pattern
// (every repeat limit), and %s.
// Made by bench/shipped_openings_tool.cpp, which writes this whole file:
//   build/release/bin/vorel_openings --threads 6 > src/strategy_library/shipped_openings.cpp
// and checks it (vorel_openings --check); the unit suite finds the smaller
// games' openings again. Do not edit by hand.
#include "strategy_library/shipped_openings.h"

namespace vorel::strategy_library::detail {

namespace {

// positions, colours, max_repeat, then for most parts, entropy and expected
// size: the opening (code index), the total of guesses over every secret and
// the worst case.
constexpr ShippedOpenings shipped_table[] = {
)";

const char* const file_tail = R"(};

}  // namespace

std::span<const ShippedOpenings> shipped_openings() { return shipped_table; }

int32_t shipped_opening(std::span<const ShippedOpenings> table, int32_t positions, int32_t colours, int32_t max_repeat,
                        Strategy strategy) {
    const auto s = static_cast<size_t>(strategy);
    if (s >= 3) return -1;
    for (const ShippedOpenings& row : table)
        if (row.positions == positions && row.colours == colours && row.max_repeat == max_repeat)
            return row.by_strategy[s].guess;
    return -1;
}

}  // namespace vorel::strategy_library::detail
)";

int write_table(int32_t threads) {
    std::string larger;
    for (size_t i = 0; i < std::size(larger_games); ++i) {
        const auto& g = larger_games[i];
        larger += (i == 0                             ? ""
                   : i + 1 == std::size(larger_games) ? " and "
                                                      : ", ") +
                  std::to_string(g[0]) + "x" + std::to_string(g[1]);
    }
    std::printf(file_head, static_cast<long long>(most_shipped_codes), larger.c_str());
    for (const Shape& shape : shipped_shapes()) {
        std::printf("%s\n", row_text(find_openings(shape, threads, stderr)).c_str());
        std::fflush(stdout);
    }
    std::printf("%s", file_tail);
    return 0;
}

int check_table(int32_t threads, int64_t most_codes) {
    int32_t differ = 0, checked = 0;
    for (const ShippedOpenings& row : detail::shipped_openings()) {
        const Shape shape{row.positions, row.colours, row.max_repeat};
        if (admissible_count(shape.positions, shape.colours, shape.max_repeat) > most_codes) continue;
        const ShippedOpenings found = find_openings(shape, threads, nullptr);
        ++checked;
        if (row_text(found) == row_text(row)) continue;
        ++differ;
        std::printf("differs: shipped %s\n         found   %s\n", row_text(row).c_str(), row_text(found).c_str());
    }
    std::printf("%d games checked, %d differ\n", checked, differ);
    return differ == 0 ? 0 : 1;
}

int show_game(const Shape& shape, int32_t threads, std::optional<Strategy> only) {
    std::printf("%s\n", row_text(find_openings(shape, threads, stdout, only)).c_str());
    return 0;
}

}  // namespace
}  // namespace vorel::strategy_library

int main(int argc, char** argv) {
    using namespace vorel::strategy_library;
    int32_t threads = 1;
    int64_t most_codes = max_library_code_space;
    bool check = false;
    std::vector<int32_t> show;
    std::optional<Strategy> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (arg == "--most-codes" && i + 1 < argc)
            most_codes = std::atoll(argv[++i]);
        else if (arg == "--strategy" && i + 1 < argc) {
            only = parse_strategy(argv[++i]);
            if (!only) {
                std::fprintf(stderr, "unknown strategy %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--check")
            check = true;
        else if (arg == "--show" && i + 3 < argc)
            for (int j = 0; j < 3; ++j) show.push_back(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: %s [--check [--most-codes M] | --show N Q K [--strategy NAME]] [--threads N]\n",
                         argv[0]);
            return 2;
        }
    }
    if (threads < 1) threads = 1;
    if (!show.empty()) return show_game({show[0], show[1], show[2]}, threads, only);
    return check ? check_table(threads, most_codes) : write_table(threads);
}
