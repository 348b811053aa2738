// Makes the shipped optimal tree of 4 positions and 6 colours and checks it.
//
//   vorel_optimal_tree [--threads N] > src/strategy_library/shipped_optimal_tree.cpp
//       proves the optimum again and writes the tree's file;
//   vorel_optimal_tree --check [--threads N]
//       proves it again and reports whether the shipped tree is the same.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "strategy_library/game_codes.h"
#include "strategy_library/optimal_search.h"
#include "strategy_library/shipped_optimal.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

constexpr GameShape shipped_shape{4, 6, 4};

// Preorder: guess, answer mask, then the parts (see shipped_optimal.h).
// The search itself, not a Chooser, which would read the shipped tree.
struct Search {
    detail::GameCodes codes{shipped_shape.positions, shipped_shape.colours, shipped_shape.max_repeat};
    detail::OptimalSearch search{codes, nullptr, 0};

    int32_t choose(const std::vector<int32_t>& set, const std::vector<Step>& history) {
        std::vector<int32_t> ranks, guessed;
        for (const int32_t code : set) ranks.push_back(codes.rank_of(code));
        for (const Step& step : history) guessed.push_back(step.guess);
        const int32_t rank = search.best_guess(ranks, guessed);
        return rank < 0 ? -1 : codes.codes()[static_cast<size_t>(rank)];
    }
};

void encode(const Game& game, Search& chooser, const std::vector<int32_t>& set, std::vector<Step>& history,
            std::vector<uint16_t>& out) {
    const int32_t n = game.shape().positions;
    const int32_t guess = set.size() == 1 ? set[0] : chooser.choose(set, history);
    if (guess < 0) {
        std::fprintf(stderr, "vorel_optimal_tree: the search made no guess\n");
        std::exit(1);
    }
    out.push_back(static_cast<uint16_t>(guess));
    const size_t mask_at = out.size();
    out.push_back(0);
    uint32_t mask = 0;
    for (int32_t total = 0; total <= n; ++total)
        for (int32_t exact = 0; exact <= total; ++exact) {
            const Answer answer{exact, total - exact};
            const int32_t bit = detail::answer_bit(n, answer);
            if (bit < 0) continue;
            const std::vector<int32_t> part = game.filter(set, guess, answer);
            if (part.empty()) continue;
            mask |= 1u << bit;
            history.push_back({guess, answer});
            encode(game, chooser, part, history, out);
            history.pop_back();
        }
    out[mask_at] = static_cast<uint16_t>(mask);
}

std::string file_text(const std::vector<uint16_t>& tree, const StrategyReport& report) {
    char heading[160];
    std::snprintf(heading, sizeof heading,
                  "// The optimal tree of 4 positions and 6 colours (shipped_optimal.h): %lld guesses over %lld "
                  "secrets.\n",
                  static_cast<long long>(report.total_guesses), static_cast<long long>(report.secrets));
    std::string text = heading;
    text.append(
        "// Made by bench/shipped_optimal_tool.cpp, which writes this whole file:\n"
        "//   build/release/bin/vorel_optimal_tree > src/strategy_library/shipped_optimal_tree.cpp\n"
        "// and checks it (vorel_optimal_tree --check). Do not edit by hand.\n"
        "#include \"strategy_library/shipped_optimal.h\"\n\n"
        "namespace vorel::strategy_library::detail {\nnamespace {\n\n"
        "// clang-format off\nconstexpr uint16_t four_by_six[] = {\n");
    for (size_t i = 0; i < tree.size(); i += 16) {
        text.append("   ");
        for (size_t j = i; j < tree.size() && j < i + 16; ++j) {
            char number[16];
            std::snprintf(number, sizeof number, " %u,", static_cast<unsigned>(tree[j]));
            text.append(number);
        }
        text.append("\n");
    }
    text.append(
        "};\n// clang-format on\n\n}  // namespace\n\n"
        "std::span<const uint16_t> shipped_optimal_tree(const GameShape& shape) {\n"
        "    if (shape.positions == 4 && shape.colours == 6 && shape.max_repeat == 4) return four_by_six;\n"
        "    return {};\n}\n\n}  // namespace vorel::strategy_library::detail\n");
    return text;
}

}  // namespace
}  // namespace vorel::strategy_library

int main(int argc, char** argv) {
    using namespace vorel::strategy_library;
    bool check = false;
    int32_t threads = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: vorel_optimal_tree [--check] [--threads N]\n");
            return 2;
        }
    }
    const Game game(shipped_shape);
    RunOptions run;
    run.threads = threads;
    const StrategyReport report = solve_optimal(game, run);
    if (!report.finished) return 1;
    // The search walks the tree the proof found, choice by choice.
    auto chooser = std::make_unique<Search>();
    std::vector<Step> history;
    std::vector<uint16_t> tree;
    encode(game, *chooser, game.admissible_codes(), history, tree);
    if (!check) {
        std::fputs(file_text(tree, report).c_str(), stdout);
        return 0;
    }
    const std::span<const uint16_t> shipped = vorel::strategy_library::detail::shipped_optimal_tree(shipped_shape);
    const bool same = std::equal(tree.begin(), tree.end(), shipped.begin(), shipped.end());
    std::printf("%s: %zu numbers, %lld guesses over %lld secrets\n", same ? "same" : "DIFFERENT", tree.size(),
                static_cast<long long>(report.total_guesses), static_cast<long long>(report.secrets));
    return same ? 0 : 1;
}
