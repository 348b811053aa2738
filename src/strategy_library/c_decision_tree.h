// The decision tree of a strategy over every admissible code, as the JSON
// text the terminal front end writes (docs/evaluate-output.md, FILE.json),
// for vorel_tree_json and vorel_tree_file.
#pragma once

#include <cstdint>
#include <string>

#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::c_interface {

// Walks the tree with `chooser`: a node for every history some secret
// reaches within `guess_limit` guesses, its children in order of their
// answer (fewer exact hits first, then fewer colour hits). Returns false when
// the strategy gave no guess somewhere.
bool decision_tree_json(const Game& game, Chooser& chooser, int32_t guess_limit, std::string& text);

}  // namespace vorel::strategy_library::c_interface
