// The optimal tree of 4 positions and 6 colours (5,625 guesses over the
// 1,296 secrets), shipped so that the optimal strategy answers at once on
// that game, and the walk along it.
//
// A tree is stored in preorder. A node is two numbers: its guess (code
// index), then a mask whose bit a is set when answer a (exact e and total t
// in the order t = 0 .. n, e = 0 .. t, leaving out (n-1, n) and (n, n))
// leaves candidates below; the nodes of those parts follow, in that order.
// A part of one candidate is a node that guesses it, with mask 0.
#pragma once

#include <cstdint>
#include <span>

#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

// The shipped tree of a normalised shape; empty when none ships.
std::span<const uint16_t> shipped_optimal_tree(const GameShape& shape);

// The answer's bit in a node's mask; -1 for all hits or an impossible answer.
int32_t answer_bit(int32_t positions, Answer answer);

// The tree's guess after `history`; -1 when the history leaves the tree or
// the secret is already found.
int32_t tree_guess(std::span<const uint16_t> tree, int32_t positions, std::span<const Step> history);

// The most guesses the tree's strategy takes from the node after `history`
// (its own guess counted); -1 where tree_guess gives -1.
int32_t tree_depth(std::span<const uint16_t> tree, int32_t positions, std::span<const Step> history);

// tree_depth in the tree shipped for `shape` (any shape; -1 where none ships).
int32_t shipped_optimal_depth(GameShape shape, std::span<const Step> history);

}  // namespace vorel::strategy_library::detail
