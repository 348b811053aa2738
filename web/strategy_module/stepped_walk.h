// A library strategy played against every secret of a game, as its decision
// tree walked depth first in steps of bounded time. A WebAssembly call cannot
// be interrupted, so the module's caller walks a step, shows its progress and
// walks on. The children of a node are walked in answer order (fewer exact
// hits first, then fewer colour hits), so the nodes come out in the order
// `vorel evaluate --tree` writes them, and the figures are those of the
// library's own whole-game driver.
#pragma once

#include <cstdint>
#include <vector>

#include <vorel/strategy_library.hpp>

namespace vorel::web {

// One node of the tree, five plain words that JavaScript reads from the
// module's memory: the parent's index (-1 at the root), the answer on the
// edge from it, the guess and how many secrets reach the node.
struct WalkNode {
    int32_t parent;
    int32_t exact_hits;
    int32_t colour_hits;
    int32_t guess;
    int32_t secrets;
};
static_assert(sizeof(WalkNode) == 5 * sizeof(int32_t));

class SteppedWalk {
public:
    // `limit`: most guesses a game may take; a secret not found by then is
    // unsolved. The walk chooses with `chooser` (of `game`), which keeps
    // what it solves for later walks and guesses; both must outlive the walk.
    SteppedWalk(const strategy_library::Game& game, strategy_library::Chooser& chooser, int32_t limit, bool keep_tree);

    // Walks on for about `milliseconds` (at least one node); true once the
    // walk is over, finished or failed.
    bool step(double milliseconds);

    bool over() const { return pending_.empty() || failed_; }
    // A choice gave no guess, or a guess that told no secret apart.
    bool failed() const { return failed_; }
    // The choice that failed found no strategy within the chooser's guess limit.
    bool beyond_limit() const { return beyond_limit_; }
    int64_t secrets_done() const { return secrets_done_; }
    int64_t unsolved() const { return unsolved_; }
    // [g]: secrets found with the g-th guess (entry 0 unused).
    const std::vector<int64_t>& histogram() const { return histogram_; }
    // Empty unless the tree is kept.
    const std::vector<WalkNode>& nodes() const { return nodes_; }

private:
    struct Pending {
        std::vector<int32_t> secrets;
        int32_t parent;
        strategy_library::Step edge;  // the parent's guess and this node's answer to it
        int32_t depth;                // guesses made before this node's
    };

    void expand(Pending node);
    void found(int32_t guesses, int64_t secrets);

    const strategy_library::Game& game_;
    strategy_library::Chooser& chooser_;
    int32_t limit_;
    bool keep_tree_;
    std::vector<Pending> pending_;
    // The steps that lead to the node being expanded: depth first, every
    // node popped between a node and its child lies below that node.
    std::vector<strategy_library::Step> path_;
    std::vector<WalkNode> nodes_;
    std::vector<int64_t> histogram_;
    int64_t secrets_done_ = 0;
    int64_t unsolved_ = 0;
    int32_t node_count_ = 0;
    bool failed_ = false;
    bool beyond_limit_ = false;
};

}  // namespace vorel::web
