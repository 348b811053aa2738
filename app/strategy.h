// Which engine strategy proposes the next guess, and what the front end does
// around it: the last candidate is played as it stands, a strategy that does
// not apply or is refused falls back to one that always answers, and a guess
// that was already played (the engine proposes it again when it told nothing
// new) is replaced by the lowest candidate so that a game always progresses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vorel/strategy_library.hpp>

#include "engine_client.h"

namespace vorel::app {

// Engine types 0 to 6, or the front end's own mix, `auto`, which aims at the
// fewest guesses on average, then at the smallest worst case (README: the
// table of strategies). A game session asks the strategy library first
// (AutoAdvisor in library_strategies.h: a shipped tree, then entropy); where
// it has nothing, the engine's mix below plays:
//   1. one or two candidates left: play the (lower) candidate, which ends
//      the game in one or two guesses;
//   2. the code-space scan (type 3) for the first guess and while code space
//      x candidates stays small: it minimises the largest class of the
//      answers over every code;
//   3. the candidate scan (type 2) up to auto_candidate_scan_limit candidates;
//   4. beyond, or when a scan's table does not fit (preparation refused):
//      the opening (type 5) or last-position guess (type 6) when one applies,
//      else the frequency scan (type 4).
// Or one of the strategy library's (library_strategies.h), which the engine
// does not take part in.
struct Strategy {
    static constexpr int32_t auto_type = -1;
    constexpr explicit Strategy(int32_t engine_type = auto_type,
                                std::optional<strategy_library::Strategy> library_strategy = std::nullopt)
        : type(engine_type), library(library_strategy) {}
    int32_t type = auto_type;
    std::optional<strategy_library::Strategy> library;
    bool is_auto() const { return type == auto_type && !library; }
    std::string name() const;
};

std::optional<Strategy> parse_strategy(std::string_view text);
// All names parse_strategy accepts, for help texts.
std::string strategy_names();

// How a proposal came about, for display.
struct Proposal {
    int32_t code = 0;
    int32_t type = -1;  // engine type that proposed it; -1: the front end chose a candidate
    std::string why;    // short note when a fallback or a rule decided
};

// How a proposal came about in words, naming strategies as --strategy does:
// "codes", "the last candidate", "opening does not apply" and so on.
std::string proposal_source(const Proposal& proposal);

// Sizes at which auto changes its search (the work of type 3 grows with
// code space x candidates, that of type 2 with candidates squared).
inline constexpr int64_t auto_code_space_scan_work = int64_t{1} << 30;
inline constexpr int64_t auto_candidate_scan_limit = 20'000;

// The next guess for the engine's current candidate set (count > 0).
Proposal propose_guess(EngineClient& engine, Strategy strategy, std::span<const int32_t> played);

}  // namespace vorel::app
