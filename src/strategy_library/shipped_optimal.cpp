#include "strategy_library/shipped_optimal.h"

#include <algorithm>
#include <vector>

namespace vorel::strategy_library::detail {
namespace {

// The place just past the subtree that starts at `at`; tree.size() when the
// tree is cut short.
size_t skip_subtree(std::span<const uint16_t> tree, size_t at) {
    size_t pending = 1;
    while (pending > 0) {
        if (at + 1 >= tree.size()) return tree.size();
        pending += static_cast<size_t>(__builtin_popcount(tree[at + 1])) - 1;
        at += 2;
    }
    return at;
}

}  // namespace

int32_t answer_bit(int32_t positions, Answer answer) {
    const int32_t n = positions, e = answer.exact_hits, t = answer.exact_hits + answer.colour_hits;
    if (e < 0 || answer.colour_hits < 0 || t > n || (t == n && e >= n - 1)) return -1;
    // (t, e) pairs before this one: t (t + 1) / 2 of the smaller totals.
    return t * (t + 1) / 2 + e;
}

namespace {

// The place of the node after `history`; tree.size() when the history
// leaves the tree or the secret is already found.
size_t node_after(std::span<const uint16_t> tree, int32_t positions, std::span<const Step> history) {
    size_t at = 0;
    for (const Step& step : history) {
        if (at + 1 >= tree.size() || tree[at] != step.guess) return tree.size();
        const int32_t bit = answer_bit(positions, step.answer);
        const uint32_t mask = tree[at + 1];
        if (bit < 0 || (mask >> bit & 1u) == 0) return tree.size();
        at += 2;
        for (uint32_t below = mask & ((1u << bit) - 1); below != 0; below &= below - 1) at = skip_subtree(tree, at);
    }
    return at + 1 < tree.size() ? at : tree.size();
}

}  // namespace

int32_t tree_guess(std::span<const uint16_t> tree, int32_t positions, std::span<const Step> history) {
    const size_t at = node_after(tree, positions, history);
    return at < tree.size() ? tree[at] : -1;
}

int32_t tree_depth(std::span<const uint16_t> tree, int32_t positions, std::span<const Step> history) {
    size_t at = node_after(tree, positions, history);
    if (at >= tree.size()) return -1;
    // Children still to come at each level above the next node.
    std::vector<uint32_t> open;
    int32_t depth = 0;
    for (;;) {
        if (at + 1 >= tree.size()) return -1;
        depth = std::max(depth, static_cast<int32_t>(open.size()) + 1);
        const uint32_t children = static_cast<uint32_t>(__builtin_popcount(tree[at + 1]));
        at += 2;
        if (children > 0) {
            open.push_back(children);
            continue;
        }
        while (!open.empty() && --open.back() == 0) open.pop_back();
        if (open.empty()) return depth;
    }
}

}  // namespace vorel::strategy_library::detail
