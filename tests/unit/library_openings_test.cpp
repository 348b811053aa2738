// The heuristics' openings: the patterns' codes they choose from, their
// figures on the common small games, the shipped table found again, and an
// opening found once for threads that ask at the same time, or not at all
// when its search is stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

#include "strategy_library/best_opening.h"
#include "strategy_library/game_codes.h"
#include "strategy_library/opening_cache.h"
#include "strategy_library/partition_scores.h"
#include "strategy_library/shipped_openings.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

constexpr Strategy heuristics[] = {Strategy::most_parts, Strategy::entropy, Strategy::expected_size};

// Colour counts of a code, largest first: its repeat pattern.
std::vector<int32_t> repeat_pattern(int32_t code, int32_t positions, int32_t colours) {
    std::vector<int32_t> counts(static_cast<size_t>(colours), 0);
    for (int32_t p = 0; p < positions; ++p, code /= colours) ++counts[static_cast<size_t>(code % colours)];
    std::sort(counts.rbegin(), counts.rend());
    return counts;
}

TEST(LibraryOpenings, OneLowestCodePerRepeatPattern) {
    const detail::GameCodes four_by_six(4, 6, 4);
    std::vector<int32_t> codes;
    for (const int32_t rank : detail::pattern_openings(four_by_six)) codes.push_back(four_by_six.codes()[rank]);
    // AAAA, AAAB, AABB, AABC, ABCD from the last position down.
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1, 7, 8, 3 + 2 * 6 + 36}));

    for (const GameShape shape : {GameShape{4, 6, 2}, GameShape{5, 3, 5}, GameShape{6, 4, 3}, GameShape{8, 2, 8},
                                  GameShape{4, 6, 1}, GameShape{3, 2, 3}, GameShape{7, 5, 2}}) {
        SCOPED_TRACE(testing::Message() << shape.positions << "x" << shape.colours << " repeat " << shape.max_repeat);
        const detail::GameCodes game(shape.positions, shape.colours, shape.max_repeat);
        std::vector<std::vector<int32_t>> seen;
        std::vector<int32_t> want;
        for (size_t rank = 0; rank < game.codes().size(); ++rank) {
            const auto pattern = repeat_pattern(game.codes()[rank], shape.positions, shape.colours);
            if (std::find(seen.begin(), seen.end(), pattern) != seen.end()) continue;
            seen.push_back(pattern);
            want.push_back(static_cast<int32_t>(rank));
        }
        EXPECT_EQ(detail::pattern_openings(game), want);
    }
}

struct OpeningFigure {
    GameShape shape;
    Strategy strategy;
    int32_t opening;  // code index
    int64_t total_guesses;
    int32_t worst_case;
};

// 3x4 opens with AAB (code 1), 4x6 with AABC (code 8): in the usual
// notation 112 and 1123.
const OpeningFigure small_game_figures[] = {
    {{3, 4, 3}, Strategy::most_parts, 1, 206, 4},    {{3, 4, 3}, Strategy::entropy, 1, 207, 4},
    {{3, 4, 3}, Strategy::expected_size, 1, 207, 4}, {{4, 6, 4}, Strategy::most_parts, 8, 5668, 6},
    {{4, 6, 4}, Strategy::entropy, 8, 5680, 6},      {{4, 6, 4}, Strategy::expected_size, 8, 5696, 6},
};

TEST(LibraryOpenings, FiguresOfTheSmallGames) {
    for (const OpeningFigure& f : small_game_figures) {
        SCOPED_TRACE(testing::Message() << f.shape.positions << "x" << f.shape.colours << " "
                                        << strategy_name(f.strategy));
        const Game game(f.shape);
        const StrategyReport report = evaluate_strategy(game, f.strategy, {2, 0});
        ASSERT_TRUE(report.finished);
        EXPECT_EQ(report.first_guess, f.opening);
        EXPECT_EQ(report.total_guesses, f.total_guesses);
        EXPECT_EQ(report.worst_case, f.worst_case);
        EXPECT_EQ(Chooser(game, f.strategy).choose(game.admissible_codes()), f.opening);
        EXPECT_EQ(opening_guess(game, f.strategy), f.opening);
        // The search plays the same game as the whole-game driver.
        const detail::GameCodes codes(f.shape.positions, f.shape.colours, f.shape.max_repeat);
        const detail::PartWeights weights(static_cast<int32_t>(codes.codes().size()));
        const detail::OpeningSearch search = detail::search_opening(codes, weights, f.strategy, 1);
        EXPECT_EQ(search.best, codes.rank_of(f.opening));
        for (const detail::OpeningTrial& trial : search.trials) {
            if (trial.rank != search.best) continue;
            EXPECT_EQ(trial.totals.secrets_by_guesses, report.secrets_by_guesses);
        }
    }
}

// Finds the openings of every shipped game of at most `most_codes`
// admissible codes again; every row, however large, must at least name the
// lowest code of a pattern.
void find_shipped_again(int64_t most_codes) {
    const auto table = detail::shipped_openings();
    ASSERT_FALSE(table.empty());
    for (size_t i = 0; i < table.size(); ++i) {
        const detail::ShippedOpenings& row = table[i];
        SCOPED_TRACE(testing::Message() << int32_t{row.positions} << "x" << int32_t{row.colours} << " repeat "
                                        << int32_t{row.max_repeat});
        if (i > 0) {
            const auto& before = table[i - 1];
            EXPECT_LT(std::tie(before.positions, before.colours, before.max_repeat),
                      std::tie(row.positions, row.colours, row.max_repeat));
        }
        ASSERT_LE(row.max_repeat, row.positions);
        const detail::GameCodes game(row.positions, row.colours, row.max_repeat);
        const std::vector<int32_t> patterns = detail::pattern_openings(game);
        const bool small = static_cast<int64_t>(game.codes().size()) <= most_codes;
        const detail::PartWeights weights(small ? static_cast<int32_t>(game.codes().size()) : 1);
        for (const Strategy strategy : heuristics) {
            const detail::OpeningFigures& shipped = row.by_strategy[static_cast<size_t>(strategy)];
            ASSERT_GE(shipped.guess, 0);
            EXPECT_NE(std::find(patterns.begin(), patterns.end(), game.rank_of(shipped.guess)), patterns.end());
            if (!small) continue;
            const detail::OpeningSearch search = detail::search_opening(game, weights, strategy, 4);
            EXPECT_EQ(game.codes()[static_cast<size_t>(search.best)], shipped.guess) << strategy_name(strategy);
            for (const detail::OpeningTrial& trial : search.trials) {
                if (trial.rank != search.best) continue;
                EXPECT_EQ(trial.totals.total_guesses, shipped.total_guesses) << strategy_name(strategy);
                EXPECT_EQ(trial.totals.worst_case, shipped.worst_case) << strategy_name(strategy);
            }
        }
    }
}

TEST(LibraryOpenings, ShippedOpeningsOfSmallGamesAreFoundAgain) { find_shipped_again(1296); }

// Threads that ask a game without shipped openings at once get one answer,
// the one the table has.
TEST(LibraryOpenings, FoundOnceForThreadsAskingTogether) {
    const detail::GameCodes game(4, 6, 4);
    const detail::PartWeights weights(static_cast<int32_t>(game.codes().size()));
    const detail::OpeningCache cache{std::span<const detail::ShippedOpenings>{}};
    std::vector<int32_t> ranks(6, -2);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < ranks.size(); ++t)
        threads.emplace_back([&, t] { ranks[t] = cache.rank(game, weights, heuristics[t % 3], 2); });
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < ranks.size(); ++t)
        EXPECT_EQ(game.codes()[static_cast<size_t>(ranks[t])],
                  detail::shipped_opening(detail::shipped_openings(), 4, 6, 4, heuristics[t % 3]))
            << t;
}

// A search stopped on request settles nothing: it gives no opening, and
// the next caller, not stopped, finds the real one.
TEST(LibraryOpenings, StoppedSearchSettlesNothing) {
    const detail::GameCodes game(4, 6, 4);
    const detail::PartWeights weights(static_cast<int32_t>(game.codes().size()));
    const detail::OpeningCache cache{std::span<const detail::ShippedOpenings>{}};
    int32_t polls = 0;
    // Stops after some choices, inside a trial past the first.
    const detail::WalkControl stop_soon([&polls] { return ++polls > 400; }, {});
    const detail::OpeningSearch stopped = detail::search_opening(game, weights, Strategy::entropy, 1, &stop_soon);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.best, -1);
    EXPECT_GT(polls, 400);
    const detail::WalkControl stop_now([] { return true; }, {});
    EXPECT_EQ(cache.rank(game, weights, Strategy::entropy, 2, &stop_now), -1);
    EXPECT_EQ(game.codes()[static_cast<size_t>(cache.rank(game, weights, Strategy::entropy, 2))],
              detail::shipped_opening(detail::shipped_openings(), 4, 6, 4, Strategy::entropy));
}

}  // namespace
}  // namespace vorel::strategy_library

namespace vorel::strategy_library {
namespace {

// The larger shipped games, up to 5 positions of 8 colours: two minutes in
// an optimised build. vorel_openings --check finds every game again, 6x9
// too (half an hour).
TEST(LibraryOpeningsSlow, ShippedOpeningsAreFoundAgain) { find_shipped_again(32768); }

}  // namespace
}  // namespace vorel::strategy_library
