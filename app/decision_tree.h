// The decision tree of a deterministic strategy. With randomness off the
// engine's proposal depends only on the answers so far, so all secrets that
// share a history share the next guess: each distinct history is searched
// once, its secrets are split by the answer they give to that guess, and each
// group is walked further. The walk asks an oracle for the guess at a node;
// the engine-backed oracle (evaluation.h) replays the history into the
// engine, tests use a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game_rules.h"
#include "game_session.h"

namespace vorel::app {

struct NodeView {
    const std::vector<Turn>& history;
    std::span<const int32_t> secrets;  // secrets that reach this node, increasing
    bool complete;                     // the secrets are every candidate of the node
};

using Oracle = std::function<int32_t(const NodeView&)>;

struct TreeNode {
    int32_t parent = -1;  // -1 at the root
    Answer answer;        // the answer on the edge from the parent
    int32_t guess = 0;
    int32_t depth = 0;    // guesses made before this node's guess
    int32_t secrets = 0;  // secrets that reach this node
};

// How many guesses each secret took.
struct WalkTotals {
    std::vector<int64_t> histogram;  // [g]: secrets solved with g guesses
    int64_t unsolved = 0;            // secrets not solved within the limit
    bool interrupted = false;

    int64_t solved() const;
    int64_t evaluated() const { return solved() + unsolved; }
    void count_solved(int32_t guesses, int64_t secrets = 1);
    void add(const WalkTotals& other);
};

struct PendingNode {
    std::vector<Turn> history;
    std::vector<int32_t> secrets;
    int32_t parent = -1;
    Answer answer;
};

struct WalkOptions {
    GameShape shape;
    int32_t limit = 10;                    // most guesses per game
    bool complete = true;                  // the secrets are every admissible code
    std::function<void(int64_t)> on_done;  // secrets finished (solved or given up)
    std::function<bool()> stop_requested;
};

class TreeWalker {
public:
    TreeWalker(Oracle oracle, WalkOptions options) : oracle_(std::move(oracle)), options_(std::move(options)) {}

    // Searches one node, records it, and returns its children still to walk.
    std::vector<PendingNode> expand(PendingNode node);
    // Walks a whole subtree; stops early (totals().interrupted) on request.
    void walk(PendingNode node);

    const WalkTotals& totals() const { return totals_; }
    const std::vector<TreeNode>& nodes() const { return nodes_; }
    WalkTotals& totals() { return totals_; }
    std::vector<TreeNode>& nodes() { return nodes_; }
    const WalkOptions& options() const { return options_; }

private:
    void finish(int64_t secrets);

    Oracle oracle_;
    WalkOptions options_;
    WalkTotals totals_;
    std::vector<TreeNode> nodes_;
};

PendingNode root_node(std::vector<int32_t> secrets);

// Renumbers the nodes in depth-first order with children sorted by answer,
// so that the tree reads the same however its walk was split up.
std::vector<TreeNode> canonical_order(const std::vector<TreeNode>& nodes);

}  // namespace vorel::app
