// A decision tree followed instead of a strategy: the guess at every history
// the tree reaches, read from the JSON that `vorel evaluate --tree` writes
// (docs/evaluate-output.md). A tree computed once so gives its hints at
// once (the trees `auto` ships live in the strategy library).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game_rules.h"
#include "game_session.h"

namespace vorel::app {

class GuessTree {
public:
    // The tree of a JSON tree file; throws std::runtime_error saying what is
    // wrong with text that is no tree of this game.
    static GuessTree from_json(const GameShape& shape, std::string_view text);
    // The tree's guess after `history`; nothing where the tree does not go.
    std::optional<int32_t> guess(std::span<const Turn> history) const;
    bool empty() const { return guesses_.empty(); }

private:
    std::map<std::vector<int32_t>, int32_t> guesses_;  // by history: guess, exact hits, total hits per turn
};

// The tree in `file`; throws UsageError when it cannot be read or is no tree
// of this game.
std::shared_ptr<const GuessTree> read_guess_tree(const GameShape& shape, const std::string& file);

}  // namespace vorel::app
