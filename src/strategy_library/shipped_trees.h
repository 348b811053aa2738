// Decision trees that ship with the library for `auto` (auto_chooser.cpp):
// computed once (bench/ship_trees.py writes shipped_tree_data.cpp from
// `vorel evaluate --tree` files), so that its guesses on those games come
// at once.
#pragma once

#include <cstdint>
#include <span>

#include "strategy_library/tree_lookup.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

struct ShippedTree {
    GameShape shape;                   // max_repeat at most positions
    const char* strategy;              // the strategy that made it
    std::span<const int32_t> guesses;  // as TreeLookup::from_guesses takes them
    StoredPositions stored = {};       // the positions `guesses` holds
};

std::span<const ShippedTree> shipped_trees();

// The game's shipped tree, or null when it has none.
const ShippedTree* find_shipped_tree(const GameShape& shape);

}  // namespace vorel::strategy_library::detail
