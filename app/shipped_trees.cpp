/*
 * Finds a game's shipped guess list by its exact shape and builds the tree from it on first
 * request. Later requests share that tree through a cache that a mutex guards.
 */
#include "shipped_trees.h"

#include <map>
#include <mutex>
#include <tuple>

namespace vorel::app {
namespace {

const ShippedTree* find_tree(const GameShape& shape) {
    for (const ShippedTree& tree : shipped_trees())
        if (tree.shape.positions == shape.positions && tree.shape.colours == shape.colours &&
            tree.shape.max_repeat == shape.max_repeat)
            return &tree;
    return nullptr;
}

}  // namespace

std::shared_ptr<const GuessTree> shipped_tree(const GameShape& shape) {
    const ShippedTree* shipped = find_tree(shape);
    if (shipped == nullptr) return nullptr;
    // Read once per game: the largest takes some milliseconds.
    static std::mutex guard;
    static std::map<std::tuple<int32_t, int32_t, int32_t>, std::shared_ptr<const GuessTree>> read;
    const std::lock_guard lock(guard);
    // The first lookup inserts a null pointer, which the next line fills; if building throws, it
    // stays null and the next call tries again. An empty tree is cached too, but callers get null
    // for it.
    auto& tree = read[{shape.positions, shape.colours, shape.max_repeat}];
    if (!tree) tree = std::make_shared<const GuessTree>(GuessTree::from_guesses(shape, shipped->guesses));
    return tree->empty() ? nullptr : tree;
}

const char* shipped_tree_strategy(const GameShape& shape) {
    const ShippedTree* shipped = find_tree(shape);
    return shipped == nullptr ? nullptr : shipped->strategy;
}

}  // namespace vorel::app
