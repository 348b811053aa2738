#include "strategy_library/shipped_optimal.h"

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

int32_t tree_guess(std::span<const uint16_t> tree, int32_t positions, std::span<const Step> history) {
    size_t at = 0;
    for (const Step& step : history) {
        if (at + 1 >= tree.size() || tree[at] != step.guess) return -1;
        const int32_t bit = answer_bit(positions, step.answer);
        const uint32_t mask = tree[at + 1];
        if (bit < 0 || (mask >> bit & 1u) == 0) return -1;
        at += 2;
        for (uint32_t below = mask & ((1u << bit) - 1); below != 0; below &= below - 1) at = skip_subtree(tree, at);
    }
    return at + 1 < tree.size() ? tree[at] : -1;
}

}  // namespace vorel::strategy_library::detail
