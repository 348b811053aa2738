// A decision tree read for its guesses: the guess at every history the tree
// reaches, so that a tree computed once gives its guesses at once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

// The positions of two candidates or more that a list of guesses holds an
// entry for: every one (the default), or those within its first `depth`
// guesses and, below them, those of at least `min_candidates` candidates.
// The tree stops at the others, so that a tree that keeps only the large
// positions of a game stores nothing for the small ones.
struct StoredPositions {
    int32_t depth = INT32_MAX;
    int64_t min_candidates = 0;

    bool stored(size_t guesses_so_far, size_t candidates) const {
        return guesses_so_far < static_cast<size_t>(depth) || static_cast<int64_t>(candidates) >= min_candidates;
    }
};

class TreeLookup {
public:
    // The tree whose stored positions (see above) guess `guesses` in turn, in
    // depth-first order with each position's children by answer (exact hits,
    // then total hits), played against every admissible code; -1 ends the
    // tree at its position, and -(g + 2) after the guess g. Empty when the
    // guesses do not fit.
    static TreeLookup from_guesses(const Game& game, std::span<const int32_t> guesses, StoredPositions stored = {});

    // The tree's guess after `history`; nothing where the tree does not go.
    std::optional<int32_t> guess(std::span<const Step> history) const;
    bool empty() const { return guesses_.empty(); }

private:
    std::map<std::vector<int32_t>, int32_t> guesses_;  // by history: guess, exact hits, colour hits per step
};

}  // namespace vorel::strategy_library::detail
