// The look-ahead strategy on a game small enough for the suite, with the
// exact search narrowed so that the beam of scored guesses decides.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "strategy_library/deep_search.h"
#include "strategy_library/heuristic_choice.h"
#include "strategy_library/opening_cache.h"
#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library::detail {
namespace {

// Plays a whole 256-code game through walk_tree with a chooser supplied by each test, then
// compares totals or single choices. SmallGame owns the codes, weights and opening cache that the
// searches of one test share, narrow() caps their exact work, and play() gathers one walk into
// totals. codes must stay declared before weights and all, because members initialise in
// declaration order and both read its size.
struct SmallGame {
    GameCodes codes{4, 4, 4};
    PartWeights weights{static_cast<int32_t>(codes.codes().size())};
    OpeningCache openings;
    std::vector<int32_t> all = every_rank();

    std::vector<int32_t> every_rank() const {
        std::vector<int32_t> ranks(codes.codes().size());
        for (size_t r = 0; r < ranks.size(); ++r) ranks[r] = static_cast<int32_t>(r);
        return ranks;
    }
};

DeepSettings narrow(int32_t threads) {
    DeepSettings settings;
    settings.beams = {4, 0};
    settings.exact_work = 8 * 256;  // sets of up to 8 of the 256 codes
    settings.scored_start_codes = 256;
    settings.threads = threads;
    return settings;
}

// Each call walks from the full set with its own history and totals, so two runs on one game
// differ only in choose.
WalkTotals play(const SmallGame& game, const ChooseGuess& choose) {
    WalkTotals totals;
    std::vector<int32_t> history;
    walk_tree(game.codes, game.all, history, 0, choose, totals);
    return totals;
}

TEST(DeepSearch, NoWorseThanItsRuleAndTheSameOnAnyNumberOfThreads) {
    const SmallGame game;
    NodeScratch scratch;
    const WalkTotals entropy = play(game, [&](std::span<const int32_t> set, std::span<const int32_t> history) {
        return choose_heuristic(game.codes, game.weights, Strategy::entropy, set, history, scratch).rank;
    });
    std::vector<WalkTotals> deep;
    for (const int32_t threads : {1, 3}) {
        DeepSearch search(game.codes, game.weights, game.openings, nullptr, narrow(threads));
        deep.push_back(play(game, [&](std::span<const int32_t> set, std::span<const int32_t> history) {
            return search.choose(set, history);
        }));
    }
    ASSERT_FALSE(deep[0].failed);
    EXPECT_EQ(deep[0].secrets, 256);
    EXPECT_LE(deep[0].total_guesses, entropy.total_guesses);
    EXPECT_EQ(deep[1].total_guesses, deep[0].total_guesses);
    // Equal totals alone could hide different play: two secrets solved in 2 and 4 guesses sum to
    // 6, as do 3 and 3.
    EXPECT_EQ(deep[1].secrets_by_guesses, deep[0].secrets_by_guesses);
}

TEST(DeepSearch, AChoiceDependsOnItsPositionAlone) {
    const SmallGame game;
    DeepSearch fresh(game.codes, game.weights, game.openings, nullptr, narrow(1));
    // This one plays a whole game first, so anything it kept from earlier positions that swayed a
    // choice would show against the fresh search.
    DeepSearch used(game.codes, game.weights, game.openings, nullptr, narrow(1));
    play(game,
         [&](std::span<const int32_t> set, std::span<const int32_t> history) { return used.choose(set, history); });
    const std::vector<int32_t> history = {game.codes.codes()[5]};
    std::vector<int32_t> part;
    for (const int32_t r : game.all)
        if (game.codes.cell(5, r) == 16) part.push_back(r);  // one colour hit, no exact hit
    // Nine codes already exceed the exact_work of narrow(), 9 * 256 = 2304 against 2048, so the
    // choice below is not left to the exact search.
    ASSERT_GT(part.size(), 8u);
    EXPECT_EQ(used.choose(part, history), fresh.choose(part, history));
}

TEST(DeepSearch, AStopEndsAChoiceWithoutAGuess) {
    const SmallGame game;
    const WalkControl stop([] { return true; }, {});
    DeepSearch search(game.codes, game.weights, game.openings, &stop, narrow(1));
    // Ranks start at 0, so -1 cannot be mistaken for a guess.
    EXPECT_EQ(search.choose(game.all, {}), -1);
}

}  // namespace
}  // namespace vorel::strategy_library::detail
