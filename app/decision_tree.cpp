/*
 * Splits a set of secrets into a tree of guesses and tallies how many guesses they take. expand()
 * handles one node: it asks the oracle for a guess, records the node and groups the unsolved
 * secrets by their answer; walk() recurses over the groups it returns. Nodes name their parent by
 * its index in nodes_, so a parent is recorded before its children. canonical_order() takes such a
 * list and renumbers it, links included.
 */
#include "decision_tree.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "interrupt.h"

namespace vorel::app {

int64_t WalkTotals::solved() const { return std::accumulate(histogram.begin(), histogram.end(), int64_t{0}); }

// The histogram grows on demand: counting 3 guesses into an empty one leaves four entries, 0, 0,
// 0, 1.
void WalkTotals::count_solved(int32_t guesses, int64_t secrets) {
    if (histogram.size() <= static_cast<size_t>(guesses)) histogram.resize(static_cast<size_t>(guesses) + 1);
    histogram[static_cast<size_t>(guesses)] += secrets;
}

void WalkTotals::add(const WalkTotals& other) {
    for (size_t g = 0; g < other.histogram.size(); ++g)
        if (other.histogram[g] != 0) count_solved(static_cast<int32_t>(g), other.histogram[g]);
    unsolved += other.unsolved;
    interrupted = interrupted || other.interrupted;
}

PendingNode root_node(std::vector<int32_t> secrets) { return PendingNode{{}, std::move(secrets), -1, {}}; }

void TreeWalker::finish(int64_t secrets) {
    if (options_.on_done) options_.on_done(secrets);
}

std::vector<PendingNode> TreeWalker::expand(PendingNode node) {
    const auto depth = static_cast<int32_t>(node.history.size());
    if (node.secrets.empty()) return {};
    // With limit 10, a history of ten turns has used up the game: its secrets count as unsolved,
    // the oracle is not asked and no node is recorded.
    if (depth >= options_.limit) {
        totals_.unsolved += static_cast<int64_t>(node.secrets.size());
        finish(static_cast<int64_t>(node.secrets.size()));
        return {};
    }
    // Asked before anything is recorded, so an oracle that throws leaves no half-finished node in
    // nodes_ or the totals.
    const int32_t guess = oracle_(NodeView{node.history, node.secrets, options_.complete});
    const auto id = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(TreeNode{node.parent, node.answer, guess, depth, static_cast<int32_t>(node.secrets.size())});

    // The map yields the children in answer order, and appending keeps each group's secrets in the
    // increasing order that NodeView promises.
    std::map<Answer, std::vector<int32_t>> groups;
    const Answer win = winning_answer(options_.shape);
    for (const int32_t secret : node.secrets) {
        const Answer answer = score(options_.shape, guess, secret);
        if (answer == win) {
            totals_.count_solved(depth + 1);
            finish(1);
        } else {
            groups[answer].push_back(secret);
        }
    }
    std::vector<PendingNode> children;
    children.reserve(groups.size());
    for (auto& [answer, secrets] : groups) {
        std::vector<Turn> history = node.history;
        history.push_back(Turn{guess, answer});
        children.push_back(PendingNode{std::move(history), std::move(secrets), id, answer});
    }
    return children;
}

void TreeWalker::walk(PendingNode node) {
    // Once set, the flag also ends the loops of the callers up the recursion, as each remaining
    // child returns here at once.
    if (totals_.interrupted) return;
    if (options_.stop_requested && options_.stop_requested()) {
        totals_.interrupted = true;
        return;
    }
    std::vector<PendingNode> children;
    try {
        children = expand(std::move(node));
    } catch (const Interrupted&) {
        totals_.interrupted = true;
        return;
    }
    for (PendingNode& child : children) walk(std::move(child));
}

std::vector<TreeNode> canonical_order(const std::vector<TreeNode>& nodes) {
    std::vector<std::vector<int32_t>> children(nodes.size());
    std::vector<int32_t> roots;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int32_t parent = nodes[i].parent;
        (parent < 0 ? roots : children[static_cast<size_t>(parent)]).push_back(static_cast<int32_t>(i));
    }
    const auto by_answer = [&](int32_t a, int32_t b) {
        return nodes[static_cast<size_t>(a)].answer < nodes[static_cast<size_t>(b)].answer;
    };
    std::vector<TreeNode> ordered;
    ordered.reserve(nodes.size());
    // Explicit stack of (old index, new parent index), children pushed in
    // reverse so that the smallest answer comes out first.
    std::vector<std::pair<int32_t, int32_t>> stack;
    std::sort(roots.begin(), roots.end(), by_answer);
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, -1);
    while (!stack.empty()) {
        const auto [old_index, new_parent] = stack.back();
        stack.pop_back();
        TreeNode node = nodes[static_cast<size_t>(old_index)];
        // The parent was appended before its children were pushed, so its new index is already
        // final.
        node.parent = new_parent;
        const auto new_index = static_cast<int32_t>(ordered.size());
        ordered.push_back(node);
        auto& kids = children[static_cast<size_t>(old_index)];
        std::sort(kids.begin(), kids.end(), by_answer);
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.emplace_back(*k, new_index);
    }
    return ordered;
}

}  // namespace vorel::app
