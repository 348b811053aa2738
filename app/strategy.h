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

#include "engine_client.h"

namespace vorel::app {

// Engine types 0 to 6, or the front end's own mix, `auto`, which does what a
// careful front end does with the engine:
//   1. one or two candidates left: play the (lower) candidate;
//   2. the opening guess (type 5) while it applies;
//   3. the last-position guess (type 6) when it applies;
//   4. a partition search sized to the candidate set: type 3 (every code
//      tried) while code space x candidates stays small, type 2 (candidates
//      tried) up to kAutoCandidateScanLimit, type 4 beyond, and type 4 also
//      when the search's table does not fit (preparation refused).
struct Strategy {
    static constexpr int32_t kAuto = -1;
    int32_t type = kAuto;
    bool is_auto() const { return type == kAuto; }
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

// Sizes at which auto changes its search (the work of type 3 grows with
// code space x candidates, that of type 2 with candidates squared).
inline constexpr int64_t kAutoCodeSpaceScanWork = int64_t{1} << 27;
inline constexpr int64_t kAutoCandidateScanLimit = 20'000;

// The next guess for the engine's current candidate set (count > 0).
Proposal propose_guess(EngineClient& engine, Strategy strategy, std::span<const int32_t> played);

}  // namespace vorel::app
