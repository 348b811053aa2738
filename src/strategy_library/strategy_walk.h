// Plays a strategy against every secret of a set at once: the strategy's
// decision tree, walked from a position down to every leaf.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "strategy_library/game_codes.h"

namespace vorel::strategy_library::detail {

// How a long run is watched and stopped from outside: polled between
// choices by every worker, and told of the secrets settled as they are.
// Either function may be empty. Shared by the workers of one run: it is
// safe to call from several threads, and calls the caller's functions one
// at a time.
class WalkControl {
public:
    WalkControl() = default;
    WalkControl(std::function<bool()> stop_requested, std::function<void(int64_t)> on_settled)
        : stop_requested_(std::move(stop_requested)), on_settled_(std::move(on_settled)) {}

    // True once a stop was asked for; it stays true for the rest of the run.
    bool stopping() const;
    // `secrets` more secrets have their number of guesses.
    void settled(int64_t secrets) const;

private:
    std::function<bool()> stop_requested_;
    std::function<void(int64_t)> on_settled_;
    mutable std::atomic<bool> stopped_{false};
    mutable std::mutex calls_;
};

struct WalkTotals {
    int64_t secrets = 0;
    int64_t total_guesses = 0;
    int32_t worst_case = 0;
    int64_t nodes = 0;
    std::vector<int64_t> secrets_by_guesses;
    bool failed = false;   // a choice gave no guess (a stopped search)
    bool stopped = false;  // the walk's control asked it to stop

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
// With a control, stops between choices when it says so (totals.stopped,
// the secrets settled until then counted) and tells it of every secret settled.
void walk_tree(const GameCodes& game, std::span<const int32_t> ranks, std::vector<int32_t>& history,
               int32_t guesses_so_far, const ChooseGuess& choose, WalkTotals& totals,
               const WalkControl* control = nullptr);

// The same with `threads` workers: the position's own choice is made here,
// the parts below it are shared out (largest first), each worker choosing
// through its own chooser made by `make_chooser`. The totals do not depend
// on the number of threads. Returns the first guess (rank), or -1.
int32_t walk_tree_parallel(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           int32_t threads, const std::function<ChooseGuess()>& make_chooser, WalkTotals& totals,
                           const WalkControl* control = nullptr);

}  // namespace vorel::strategy_library::detail
