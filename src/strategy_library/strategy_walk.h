// Plays a strategy against every secret of a set at once: the strategy's
// decision tree, walked from a position down to every leaf.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "strategy_library/game_codes.h"

namespace vorel::strategy_library::detail {

struct WalkTotals {
    int64_t secrets = 0;
    int64_t total_guesses = 0;
    int32_t worst_case = 0;
    int64_t nodes = 0;
    std::vector<int64_t> secrets_by_guesses;
    bool failed = false;  // a choice gave no guess (a stopped search)

    void found(int32_t guesses);
    void merge(const WalkTotals& other);
};

// Chooses the guess (rank) at a position: the candidates' ranks (ascending)
// and the code indexes guessed so far. Returns -1 to give up.
using ChooseGuess = std::function<int32_t(std::span<const int32_t> ranks, std::span<const int32_t> history)>;

// The candidates of `ranks` that answer guess `rank` alike, by answer cell;
// the all-hits part (the guess itself) is left out and reported through `hit`.
std::vector<std::vector<int32_t>> split_by_answer(const GameCodes& game, std::span<const int32_t> ranks, int32_t rank,
                                                  bool& hit);

// Walks the tree below a position reached with `guesses_so_far` guesses.
void walk_tree(const GameCodes& game, std::span<const int32_t> ranks, std::vector<int32_t>& history,
               int32_t guesses_so_far, const ChooseGuess& choose, WalkTotals& totals);

// The same with `threads` workers: the position's own choice is made here,
// the parts below it are shared out (largest first), each worker choosing
// through its own chooser made by `make_chooser`. The totals do not depend
// on the number of threads. Returns the first guess (rank), or -1.
int32_t walk_tree_parallel(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           int32_t threads, const std::function<ChooseGuess()>& make_chooser, WalkTotals& totals);

}  // namespace vorel::strategy_library::detail
