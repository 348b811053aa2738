// Sharing a tree walk out among worker processes (fork) where the platform
// has them; elsewhere, and for jobs <= 1, the walk runs in this process.
#pragma once

#include <cstdint>
#include <functional>

#include "decision_tree.h"

namespace vorel::app {

// Makes the walker a worker uses, given where it reports finished secrets.
using WalkerFactory = std::function<TreeWalker(std::function<void(int64_t)>)>;

// Walks the tree from `root`; nodes and totals end up in `walker` either way.
void walk_in_parallel(TreeWalker& walker, PendingNode root, int32_t jobs, const WalkerFactory& make_walker);
bool parallel_walk_available();

}  // namespace vorel::app
