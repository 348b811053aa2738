// auto's part in the library: every shipped tree reads whole against its
// game, and the chooser says which rule chose, or leaves the guess to the
// engine's mix.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "strategy_library/shipped_trees.h"
#include "strategy_library/tree_lookup.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

TEST(ShippedTrees, EachReadsWholeAgainstItsGame) {
    for (const detail::ShippedTree& shipped : detail::shipped_trees()) {
        const Game game(shipped.shape);
        const detail::TreeLookup tree = detail::TreeLookup::from_guesses(game, shipped.guesses, shipped.stored);
        ASSERT_FALSE(tree.empty()) << shipped.shape.positions << "x" << shipped.shape.colours;
        EXPECT_EQ(tree.guess({}),
                  shipped.guesses.front() < -1 ? -(shipped.guesses.front() + 2) : shipped.guesses.front());
        EXPECT_EQ(detail::find_shipped_tree(shipped.shape), &shipped);
    }
    // One guess too few or too many is no tree of the game.
    const Game game({3, 4, 3});
    const std::span<const int32_t> guesses = detail::find_shipped_tree({3, 4, 3})->guesses;
    EXPECT_TRUE(detail::TreeLookup::from_guesses(game, guesses.first(guesses.size() - 1)).empty());
    std::vector<int32_t> longer(guesses.begin(), guesses.end());
    longer.push_back(0);
    EXPECT_TRUE(detail::TreeLookup::from_guesses(game, longer).empty());
}

TEST(AutoChooser, SaysWhichRuleChose) {
    const Game with_tree({3, 4, 3});
    AutoChooser tree_chooser(with_tree);
    const auto opening = tree_chooser.choose({});
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->source, "deep");
    EXPECT_EQ(opening->guess, detail::find_shipped_tree({3, 4, 3})->guesses.front());

    const Game without_tree({3, 5, 2});
    AutoChooser entropy_chooser(without_tree);
    Chooser entropy(without_tree, Strategy::entropy);
    const auto first = entropy_chooser.choose({});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->source, "entropy");
    EXPECT_EQ(first->guess, entropy.choose(without_tree.admissible_codes()));
    // All hits: the guess is the one code left.
    const Step one_left[] = {{55, {3, 0}}};
    const auto last = entropy_chooser.choose(one_left);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->guess, 55);
    EXPECT_EQ(last->source, "the last candidate");
    const Step impossible[] = {{0, {0, 0}}, {0, {1, 0}}};
    EXPECT_THROW(entropy_chooser.choose(impossible), std::invalid_argument);
}

TEST(AutoChooser, LeavesGamesWithoutShippedOpeningsToTheEngine) {
    const Game large({7, 5, 7});  // 78,125 codes: no opening ships
    AutoChooser chooser(large);
    EXPECT_FALSE(chooser.plays_any());
    EXPECT_FALSE(chooser.choose({}));
}

}  // namespace
}  // namespace vorel::strategy_library
