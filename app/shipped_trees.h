// Decision trees that ship with the front end, for `auto`: computed once
// (bench/ship_trees.py writes shipped_tree_data.cpp from `vorel evaluate
// --tree` files), so that its hints on those games come at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "game_rules.h"
#include "guess_tree.h"

namespace vorel::app {

struct ShippedTree {
    GameShape shape;                   // max_repeat at most positions
    const char* strategy;              // the strategy that made it
    std::span<const int32_t> guesses;  // as GuessTree::from_guesses takes them
};

std::span<const ShippedTree> shipped_trees();

// The game's shipped tree, read on first use and kept; null when the game
// has none.
std::shared_ptr<const GuessTree> shipped_tree(const GameShape& shape);
// The strategy that made it, or nothing.
const char* shipped_tree_strategy(const GameShape& shape);

}  // namespace vorel::app
