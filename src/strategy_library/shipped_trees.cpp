/*
 * Finds a game's decision tree by scanning for an exact match of shape, so max_repeat must already
 * be lowered to positions.
 */
#include "strategy_library/shipped_trees.h"

namespace vorel::strategy_library::detail {

const ShippedTree* find_shipped_tree(const GameShape& shape) {
    for (const ShippedTree& tree : shipped_trees())
        if (tree.shape.positions == shape.positions && tree.shape.colours == shape.colours &&
            tree.shape.max_repeat == shape.max_repeat)
            return &tree;
    return nullptr;
}

}  // namespace vorel::strategy_library::detail
