// The best openings of the heuristics (best_opening.h) for common games,
// found once and shipped with the library, so that those games start at
// once instead of playing every pattern's opening first.
#pragma once

#include <cstdint>
#include <span>

#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

// One heuristic's opening and its figures over every secret of the game.
struct OpeningFigures {
    int32_t guess = -1;  // code index
    int32_t total_guesses = 0;
    int32_t worst_case = 0;
};

// A game (max_repeat at most positions) and its openings, by heuristic:
// most parts, entropy, expected size.
struct ShippedOpenings {
    int8_t positions = 0;
    int8_t colours = 0;
    int8_t max_repeat = 0;
    OpeningFigures by_strategy[3];
};

// Every shipped game, ordered by positions, colours, max_repeat.
std::span<const ShippedOpenings> shipped_openings();

// The opening (code index) of heuristic `strategy` for a game in `table`, or
// -1 when the game is not there.
int32_t shipped_opening(std::span<const ShippedOpenings> table, int32_t positions, int32_t colours, int32_t max_repeat,
                        Strategy strategy);

}  // namespace vorel::strategy_library::detail
