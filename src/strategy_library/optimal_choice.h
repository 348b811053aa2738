// The optimal strategy's guess at a position, with or without a cap on the
// guesses a whole game may take.
//
// Under a cap the choice is the bounded search's: the first guess in the
// search's order that reaches the least total among the strategies finding
// every secret within the guesses left, asked at the position's own history
// (OptimalSearch::best_guess with that depth), so a tree walked with it is
// the one the whole-game driver proves and measures. Where the uncapped
// optimum from a position already fits what is left, its guess is that same
// guess: every guess before it in the order costs more even uncapped, and
// its own parts' uncapped trees fit one guess less. So the uncapped search,
// which keeps one entry per set whatever the depth, answers there.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "strategy_library/game_codes.h"
#include "strategy_library/optimal_search.h"

namespace vorel::strategy_library::detail {

class OptimalChoice {
public:
    // `guess_limit`: the most guesses a game may take, the history's included (0: no cap).
    OptimalChoice(const GameCodes& game, int32_t guess_limit);

    // What choose answers when no strategy fits the guesses left.
    static constexpr int32_t beyond_limit = -2;

    // The guess (rank) for `ranks` (ascending, not empty) after the guesses
    // `guessed` (code indexes); beyond_limit when no strategy finds every
    // candidate within the guesses the limit leaves.
    int32_t choose(std::span<const int32_t> ranks, std::span<const int32_t> guessed);
    // The same where the uncapped optimum is known not to fit: the bounded search alone.
    int32_t choose_bounded(std::span<const int32_t> ranks, std::span<const int32_t> guessed);

    // Guesses the limit leaves after `made` (no_depth_limit without one).
    int32_t guesses_left(size_t made) const;

private:
    // Whether the uncapped optimal tree from this position finds every
    // secret within `left` guesses; remembered, with the uncapped guess, for
    // the position and the positions of that tree it looked at.
    bool uncapped_fits(std::span<const int32_t> ranks, std::vector<int32_t>& history, int32_t left);

    struct Uncapped {
        bool fits;
        int32_t rank;
    };

    const GameCodes& game_;
    int32_t guess_limit_;
    OptimalSearch search_;
    std::vector<int32_t> history_;
    // By position (the set and the guesses that led to it).
    std::unordered_map<SetKey, Uncapped, SetKeyHash> uncapped_;
};

}  // namespace vorel::strategy_library::detail
