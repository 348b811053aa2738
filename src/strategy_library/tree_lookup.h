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

class TreeLookup {
public:
    // The tree whose nodes of two secrets or more guess `guesses` in turn, in
    // depth-first order with each node's children by answer (exact hits, then
    // total hits), played against every admissible code; -1 ends the tree at
    // its node, and -(g + 2) after the guess g. Empty when the guesses do not fit.
    static TreeLookup from_guesses(const Game& game, std::span<const int32_t> guesses);

    // The tree's guess after `history`; nothing where the tree does not go.
    std::optional<int32_t> guess(std::span<const Step> history) const;
    bool empty() const { return guesses_.empty(); }

private:
    std::map<std::vector<int32_t>, int32_t> guesses_;  // by history: guess, exact hits, colour hits per step
};

}  // namespace vorel::strategy_library::detail
