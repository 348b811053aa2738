// The strategies of the strategy library (vorel/strategy_library.hpp) beside the
// engine's: most parts, entropy, expected size and the optimal search. They
// choose from the history alone, so the front end asks them without the
// engine, and evaluates whole games with the library's own driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vorel/strategy_library.hpp>

#include "decision_tree.h"
#include "evaluation.h"
#include "game_rules.h"

namespace vorel::app {

using LibraryStrategy = strategy_library::Strategy;

// "most-parts", "entropy", "expected-size", "optimal"; nothing otherwise.
std::optional<LibraryStrategy> parse_library_strategy(std::string_view text);
std::string library_strategy_name(LibraryStrategy strategy);
// The names above, comma separated, for help texts.
std::string library_strategy_names();

// The optimal search finishes in reasonable time only up to this many
// admissible codes (those of 4 positions and 6 colours).
inline constexpr int64_t kOptimalMostCodes = 1'296;

// Empty when the strategy can play the game, else why not.
std::string library_game_problem(const GameShape& shape, LibraryStrategy strategy);

// One strategy on one game: the library's game tables and a chooser, kept
// for every guess of the game (the optimal chooser keeps what it solved).
class LibraryAdvisor {
public:
    LibraryAdvisor(const GameShape& shape, LibraryStrategy strategy);
    // The candidates left after `history`, ascending.
    std::vector<int32_t> candidates(const std::vector<Turn>& history) const;
    // The strategy's guess after `history`; `candidates` are those left, or
    // empty to work them out.
    int32_t choose(const std::vector<Turn>& history, std::span<const int32_t> candidates = {});
    const GameShape& shape() const { return shape_; }
    LibraryStrategy strategy() const { return strategy_; }

private:
    GameShape shape_;
    LibraryStrategy strategy_;
    strategy_library::Game game_;
    strategy_library::Chooser chooser_;
};

// The library strategy's proposal after `turns`, from an advisor kept
// between calls for the same game and strategy.
Proposal propose_library_guess(const GameShape& shape, LibraryStrategy strategy, const std::vector<Turn>& turns);

// The oracle of a decision-tree walk with a library strategy.
Oracle library_oracle(const GameShape& shape, LibraryStrategy strategy);

// Every admissible code of the game played with the library's driver
// (`jobs` threads); secrets beyond `limit` guesses count as not solved.
EvaluationResult evaluate_with_library(const GameShape& shape, LibraryStrategy strategy, int32_t limit,
                                       int32_t jobs);

}  // namespace vorel::app
