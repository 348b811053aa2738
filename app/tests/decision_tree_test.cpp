// The tree walk over fake strategies: it must give exactly what playing each
// secret one by one gives, however the walk is split up.
#include <gtest/gtest.h>

#include <algorithm>

#include "decision_tree.h"
#include "parallel_walk.h"

namespace vorel::app {
namespace {

// Codes of the shape still consistent with a history.
std::vector<int32_t> consistent(const GameShape& shape, const std::vector<Turn>& history) {
    std::vector<int32_t> left;
    for (const int32_t code : admissible_codes(shape)) {
        const bool fits = std::all_of(history.begin(), history.end(),
                                      [&](const Turn& t) { return score(shape, t.guess, code) == t.answer; });
        if (fits) left.push_back(code);
    }
    return left;
}

// A deterministic fake strategy that depends on the history only, as the
// engine does with randomness off: the highest consistent code, except that
// the first guess is fixed.
int32_t fake_guess(const GameShape& shape, const std::vector<Turn>& history) {
    // The modulo keeps the first guess a valid code in shapes with fewer than eight codes.
    if (history.empty()) return 7 % shape.code_space();
    // back() needs a non-empty list: the secret whose answers make up the history is itself
    // consistent with them, so at least one code is left.
    return consistent(shape, history).back();
}

Oracle fake_oracle(const GameShape& shape) {
    return [shape](const NodeView& node) { return fake_guess(shape, node.history); };
}

// The reference result, played without any tree. A secret hit on the last allowed guess still
// counts as solved, because the answer is tested before the limit is looked at again.
WalkTotals one_by_one(const GameShape& shape, int32_t limit) {
    WalkTotals totals;
    for (const int32_t secret : admissible_codes(shape)) {
        std::vector<Turn> history;
        bool solved = false;
        while (!solved && static_cast<int32_t>(history.size()) < limit) {
            const int32_t guess = fake_guess(shape, history);
            history.push_back(Turn{guess, score(shape, guess, secret)});
            solved = history.back().answer == winning_answer(shape);
        }
        if (solved)
            totals.count_solved(static_cast<int32_t>(history.size()));
        else
            ++totals.unsolved;
    }
    return totals;
}

TEST(DecisionTree, WalkAgreesWithPlayingEachSecret) {
    for (const GameShape& shape : {GameShape{3, 4, 3}, GameShape{4, 4, 2}, GameShape{2, 5, 2}}) {
        // At a limit of 3 the {4, 4, 2} shape must leave secrets unsolved: it has 204 codes, but
        // with 13 non-winning answers to a guess at most 1 + 13 + 169 = 183 can be solved. So the
        // unsolved count is tested with more than zeros.
        for (const int32_t limit : {10, 3}) {
            TreeWalker walker(fake_oracle(shape), WalkOptions{shape, limit, true, {}, {}});
            walker.walk(root_node(admissible_codes(shape)));
            const WalkTotals expected = one_by_one(shape, limit);
            EXPECT_EQ(walker.totals().histogram, expected.histogram);
            EXPECT_EQ(walker.totals().unsolved, expected.unsolved);
            EXPECT_EQ(walker.totals().evaluated(), admissible_count(shape));
        }
    }
}

TEST(DecisionTree, EachHistoryIsSearchedOnceAndNodesCountTheirSecrets) {
    const GameShape shape{3, 4, 3};
    int32_t searches = 0;
    Oracle counting = [&](const NodeView& node) {
        ++searches;
        // The secrets the walk has narrowed down step by step are compared with a filter of all
        // codes through the whole history, order included.
        EXPECT_EQ(std::vector<int32_t>(node.secrets.begin(), node.secrets.end()), consistent(shape, node.history));
        return fake_guess(shape, node.history);
    };
    TreeWalker walker(counting, WalkOptions{shape, 10, true, {}, {}});
    walker.walk(root_node(admissible_codes(shape)));
    // One oracle call for each recorded node; asking twice about one history would push the
    // searches above the node count.
    EXPECT_EQ(searches, static_cast<int32_t>(walker.nodes().size()));
    const auto& nodes = walker.nodes();
    EXPECT_EQ(nodes.front().secrets, 64);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Nodes name their parent by index, so the children of a node are found by a scan over the
        // whole list.
        int32_t child_secrets = 0;
        for (const TreeNode& other : nodes)
            if (other.parent == static_cast<int32_t>(i)) child_secrets += other.secrets;
        // The secrets of a node go on to its children, but for the guess itself.
        EXPECT_TRUE(child_secrets == nodes[i].secrets || child_secrets + 1 == nodes[i].secrets) << i;
    }
}

TEST(DecisionTree, NeverProgressingStrategyRunsIntoTheLimit) {
    const GameShape shape{2, 3, 2};
    // Guessing 0 whatever the history says learns nothing after the first turn, so only the limit
    // of 4 ends the walk. Of the 3 x 3 = 9 codes, 8 stay unsolved.
    TreeWalker walker([](const NodeView&) { return 0; }, WalkOptions{shape, 4, true, {}, {}});
    walker.walk(root_node(admissible_codes(shape)));
    EXPECT_EQ(walker.totals().solved(), 1);  // only the secret 0 itself
    EXPECT_EQ(walker.totals().unsolved, 8);
}

TEST(DecisionTree, SplitWalkGivesTheSameCanonicalTree) {
    const GameShape shape{4, 4, 4};
    // One factory builds the whole walk, the split one and the walkers walk_in_parallel asks for,
    // so they can differ in nothing but the callback.
    const auto make = [&](std::function<void(int64_t)> on_done) {
        return TreeWalker(fake_oracle(shape), WalkOptions{shape, 10, true, std::move(on_done), {}});
    };
    TreeWalker whole = make({});
    whole.walk(root_node(admissible_codes(shape)));

    for (const int32_t jobs : {1, 3}) {
        int64_t done = 0;
        TreeWalker split = make([&](int64_t n) { done += n; });
        walk_in_parallel(split, root_node(admissible_codes(shape)), jobs, make);
        EXPECT_EQ(split.totals().histogram, whole.totals().histogram) << jobs;
        // The amounts passed to the callbacks must add up to each secret once, however many
        // walkers share the work.
        EXPECT_EQ(done, admissible_count(shape)) << jobs;
        // A split walk may record its nodes in another order, so both lists are put in canonical
        // order before they are compared index by index.
        const auto a = canonical_order(whole.nodes());
        const auto b = canonical_order(split.nodes());
        // Fatal on a mismatch, since the loop below indexes both lists by the size of the first.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].parent, b[i].parent);
            EXPECT_EQ(a[i].guess, b[i].guess);
            EXPECT_EQ(a[i].answer, b[i].answer);
            EXPECT_EQ(a[i].secrets, b[i].secrets);
        }
    }
}

TEST(DecisionTree, StopRequestEndsTheWalkEarly) {
    const GameShape shape{3, 4, 3};
    int32_t searches = 0;
    Oracle oracle = [&](const NodeView& node) {
        ++searches;
        return fake_guess(shape, node.history);
    };
    // The condition turns true during the third search, so the walk has to ask it before starting
    // a fourth: exactly 3 searches, and fewer than the 64 secrets evaluated.
    TreeWalker walker(oracle, WalkOptions{shape, 10, true, {}, [&] { return searches >= 3; }});
    walker.walk(root_node(admissible_codes(shape)));
    EXPECT_TRUE(walker.totals().interrupted);
    EXPECT_EQ(searches, 3);
    EXPECT_LT(walker.totals().evaluated(), 64);
}

}  // namespace
}  // namespace vorel::app
