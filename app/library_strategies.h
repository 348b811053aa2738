// The strategies of the strategy library (vorel/strategy_library.hpp) beside the
// engine's: most parts, entropy, expected size, the optimal search and the
// look-ahead (deep). They
// choose from the history alone, so the front end asks them without the
// engine, and evaluates whole games with the library's own driver.
#pragma once

#include <cstdint>
#include <functional>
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

// "most-parts", "entropy", "expected-size", "optimal", "deep"; nothing otherwise.
std::optional<LibraryStrategy> parse_library_strategy(std::string_view text);
std::string library_strategy_name(LibraryStrategy strategy);
// The names above, comma separated, for help texts.
std::string library_strategy_names();

// Empty when the strategy can play the game, else why not.
std::string library_game_problem(const GameShape& shape, LibraryStrategy strategy);

// One strategy on one game: the library's game tables and a chooser, kept
// for every guess of the game (the optimal chooser keeps what it solved).
// With a guess limit, optimal plays the best strategy within it, as
// evaluate_with_library measures it. Where none fits, choose refuses at the
// start of a game (a UsageError, as the driver does) and, later in a game
// (after guesses of the player's own), plays the uncapped optimum and says
// so through beyond_limit().
class LibraryAdvisor {
public:
    LibraryAdvisor(const GameShape& shape, LibraryStrategy strategy, int32_t guess_limit = 0);
    // The candidates left after `history`, ascending.
    std::vector<int32_t> candidates(const std::vector<Turn>& history) const;
    // The strategy's guess after `history`; `candidates` are those left, or
    // empty to work them out.
    int32_t choose(const std::vector<Turn>& history, std::span<const int32_t> candidates = {});
    LibraryStrategy strategy() const { return strategy_; }
    // Whether the last guess chosen is the uncapped optimum's because no
    // strategy finds every candidate within the guesses the limit leaves.
    bool beyond_limit() const { return beyond_limit_; }
    int32_t guess_limit() const { return guess_limit_; }

private:
    // A game whose heuristic opening does not ship searches it first, on
    // every core and stopped by Ctrl-C (Interrupted), not in the chooser.
    void settle_opening();

    LibraryStrategy strategy_;
    strategy_library::Game game_;
    strategy_library::Chooser chooser_;
    bool opening_settled_ = false;
    int32_t guess_limit_;
    // Made where the limit leaves no strategy: optimal without it.
    std::unique_ptr<strategy_library::Chooser> uncapped_;
    bool beyond_limit_ = false;
};

// The advisor's proposal after `turns`; the advisor is kept between the
// calls of one game (game_session.h).
Proposal propose_library_guess(LibraryAdvisor& advisor, const std::vector<Turn>& turns);

// What `auto` takes from the library (strategy.h; the library's
// AutoChooser): the guess of the tree shipped for the game while the game
// follows it, then entropy on games whose opening the library ships, while
// the candidates times the admissible codes stay within
// strategy_library::auto_library_work; nothing elsewhere, where the
// engine's mix plays.
class AutoAdvisor {
public:
    explicit AutoAdvisor(const GameShape& shape);
    ~AutoAdvisor();
    std::optional<Proposal> propose(const std::vector<Turn>& turns);

private:
    // Both null where the library has nothing for the game, or cannot play it.
    std::unique_ptr<strategy_library::Game> game_;
    std::unique_ptr<strategy_library::AutoChooser> chooser_;
};

// The oracle of a decision-tree walk with a library strategy, within `guess_limit` (0: none).
Oracle library_oracle(const GameShape& shape, LibraryStrategy strategy, int32_t guess_limit = 0);

// Every admissible code of the game played with the library's driver
// (`jobs` threads); secrets beyond `limit` guesses count as not solved.
// `on_done` hears of the secrets a heuristic settles as they are (from the
// library's threads, one call at a time); a stop request (interrupt.h) ends
// the run with the figures so far, marked interrupted.
// Optimal finds the least total within `limit` (a UsageError when no
// strategy fits); stopped by Ctrl-C, it reports expected-size's figures
// instead, an upper bound, marked interrupted.
// `show_progress`: optimal's progress on a terminal's stderr; `state_file`:
// optimal's state, read first when it exists (a UsageError when it does not
// fit the game) and written as the search goes.
EvaluationResult evaluate_with_library(const GameShape& shape, LibraryStrategy strategy, int32_t limit, int32_t jobs,
                                       const std::function<void(int64_t)>& on_done = {}, bool show_progress = false,
                                       const std::optional<std::string>& state_file = std::nullopt);

}  // namespace vorel::app
