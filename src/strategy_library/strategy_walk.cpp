#include "strategy_library/strategy_walk.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/state_capacities.h"

namespace vorel::strategy_library::detail {

bool WalkControl::stopping() const {
    if (stopped_.load(std::memory_order_relaxed)) return true;
    if (!stop_requested_) return false;
    const std::lock_guard lock(calls_);
    if (stop_requested_()) stopped_.store(true, std::memory_order_relaxed);
    return stopped_.load(std::memory_order_relaxed);
}

void WalkControl::settled(int64_t secrets) const {
    if (!on_settled_ || secrets <= 0) return;
    const std::lock_guard lock(calls_);
    on_settled_(secrets);
}

void WalkTotals::found(int32_t guesses) {
    ++secrets;
    total_guesses += guesses;
    worst_case = std::max(worst_case, guesses);
    if (secrets_by_guesses.size() <= static_cast<size_t>(guesses))
        secrets_by_guesses.resize(static_cast<size_t>(guesses) + 1, 0);
    ++secrets_by_guesses[static_cast<size_t>(guesses)];
}

void WalkTotals::merge(const WalkTotals& other) {
    secrets += other.secrets;
    total_guesses += other.total_guesses;
    worst_case = std::max(worst_case, other.worst_case);
    nodes += other.nodes;
    failed = failed || other.failed;
    stopped = stopped || other.stopped;
    if (secrets_by_guesses.size() < other.secrets_by_guesses.size())
        secrets_by_guesses.resize(other.secrets_by_guesses.size(), 0);
    for (size_t g = 0; g < other.secrets_by_guesses.size(); ++g) secrets_by_guesses[g] += other.secrets_by_guesses[g];
}

std::vector<std::vector<int32_t>> split_by_answer(const GameCodes& game, std::span<const int32_t> ranks, int32_t rank,
                                                  bool& hit) {
    const int32_t all_hits = 17 * game.positions();
    std::vector<std::vector<int32_t>> by_cell(static_cast<size_t>(partition_side * partition_side));
    hit = false;
    for (const int32_t r : ranks) {
        const int32_t cell = game.cell(rank, r);
        if (cell == all_hits)
            hit = true;
        else
            by_cell[static_cast<size_t>(cell)].push_back(r);
    }
    std::vector<std::vector<int32_t>> parts;
    for (auto& part : by_cell)
        if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

namespace {

void count_found(WalkTotals& totals, int32_t guesses, const WalkControl* control) {
    totals.found(guesses);
    if (control != nullptr) control->settled(1);
}

bool told_to_stop(WalkTotals& totals, const WalkControl* control) {
    if (control != nullptr && control->stopping()) totals.stopped = true;
    return totals.stopped;
}

}  // namespace

void walk_tree(const GameCodes& game, std::span<const int32_t> ranks, std::vector<int32_t>& history,
               int32_t guesses_so_far, const ChooseGuess& choose, WalkTotals& totals, const WalkControl* control) {
    if (ranks.empty() || totals.failed || totals.stopped) return;
    const int32_t guesses = guesses_so_far + 1;
    if (ranks.size() == 1) {
        count_found(totals, guesses, control);
        return;
    }
    if (told_to_stop(totals, control)) return;
    const int32_t rank = choose(ranks, history);
    // A choice cut short by the stop gives no guess: that is no failure.
    if (rank < 0 && told_to_stop(totals, control)) return;
    ++totals.nodes;
    if (rank < 0) {
        totals.failed = true;
        return;
    }
    bool hit = false;
    const auto parts = split_by_answer(game, ranks, rank, hit);
    // A guess that tells no candidate apart would never end the walk.
    if (!hit && parts.size() == 1) {
        totals.failed = true;
        return;
    }
    if (hit) count_found(totals, guesses, control);
    history.push_back(game.codes()[static_cast<size_t>(rank)]);
    for (const auto& part : parts) walk_tree(game, part, history, guesses, choose, totals, control);
    history.pop_back();
}

namespace {

// A part of the tree left to walk: its candidates, the guesses that led there.
struct WalkTask {
    std::vector<int32_t> set;
    std::vector<int32_t> path;
};

// Runs job(index, chooser, totals) for every index below `count` on up to
// `threads` workers, each with a chooser and totals of its own (results[w]).
template <class Job>
void share_out(size_t count, int32_t threads, const std::function<ChooseGuess()>& make_chooser,
               std::vector<WalkTotals>& results, const Job& job) {
    const size_t workers = std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(threads), count));
    if (results.size() < workers) results.resize(workers);
    std::atomic<size_t> next{0};
    auto work = [&](size_t worker) {
        const ChooseGuess choose = make_chooser();
        for (size_t i = next++; i < count; i = next++) job(i, choose, results[worker]);
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w) pool.emplace_back(work, w);
    work(0);
    for (auto& t : pool) t.join();
}

}  // namespace

int32_t walk_tree_parallel(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           int32_t threads, const std::function<ChooseGuess()>& make_chooser, WalkTotals& totals,
                           const WalkControl* control) {
    std::vector<int32_t> path(history.begin(), history.end());
    if (ranks.empty()) return -1;
    if (ranks.size() == 1) {
        count_found(totals, 1, control);
        return ranks[0];
    }
    if (told_to_stop(totals, control)) return -1;
    const int32_t rank = make_chooser()(ranks, path);
    ++totals.nodes;
    if (rank < 0) {
        if (!told_to_stop(totals, control)) totals.failed = true;
        return -1;
    }
    bool hit = false;
    std::vector<WalkTask> tasks;
    path.push_back(game.codes()[static_cast<size_t>(rank)]);
    for (auto& part : split_by_answer(game, ranks, rank, hit)) tasks.push_back({std::move(part), path});
    if (hit) count_found(totals, 1, control);
    // The parts of the first guess are few and uneven: the large ones are
    // split once more, their guesses chosen side by side, so that the
    // workers share out their parts in turn.
    std::vector<WalkTotals> results;
    const size_t large = threads > 1 ? ranks.size() / (4 * static_cast<size_t>(threads)) : ranks.size();
    std::vector<size_t> to_split;
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].set.size() > large && tasks[i].set.size() > 1) to_split.push_back(i);
    std::vector<int32_t> second(to_split.size(), -1);
    share_out(to_split.size(), threads, make_chooser, results,
              [&](size_t i, const ChooseGuess& choose, WalkTotals& own) {
                  const WalkTask& task = tasks[to_split[i]];
                  if (told_to_stop(own, control)) return;
                  second[i] = choose(task.set, task.path);
                  ++own.nodes;
                  if (second[i] < 0) told_to_stop(own, control);
              });
    std::vector<WalkTask> walks;
    std::vector<bool> split(tasks.size(), false);
    for (const auto& r : results) totals.stopped = totals.stopped || r.stopped;
    for (size_t i = 0; i < to_split.size() && !totals.stopped; ++i) {
        WalkTask& task = tasks[to_split[i]];
        split[to_split[i]] = true;
        bool found = false;
        auto parts = second[i] < 0 ? decltype(split_by_answer(game, task.set, 0, found)){}
                                   : split_by_answer(game, task.set, second[i], found);
        if (second[i] < 0 || (!found && parts.size() == 1)) {
            totals.failed = true;
            continue;
        }
        if (found) count_found(totals, 2, control);
        task.path.push_back(game.codes()[static_cast<size_t>(second[i])]);
        for (auto& part : parts) walks.push_back({std::move(part), task.path});
    }
    for (size_t i = 0; i < tasks.size() && !totals.stopped; ++i)
        if (!split[i]) walks.push_back(std::move(tasks[i]));
    std::stable_sort(walks.begin(), walks.end(),
                     [](const auto& x, const auto& y) { return x.set.size() > y.set.size(); });
    share_out(walks.size(), threads, make_chooser, results, [&](size_t i, const ChooseGuess& choose, WalkTotals& own) {
        std::vector<int32_t> own_path = walks[i].path;
        walk_tree(game, walks[i].set, own_path, static_cast<int32_t>(own_path.size() - history.size()), choose, own,
                  control);
    });
    for (const auto& r : results) totals.merge(r);
    return rank;
}

}  // namespace vorel::strategy_library::detail
