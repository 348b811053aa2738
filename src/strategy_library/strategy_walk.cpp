#include "strategy_library/strategy_walk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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

// The parts still to walk, largest first, shared by the workers of one walk.
// A worker takes the largest part; a large one is not walked through but
// split by its guess, and its parts go back here, so that no worker is left
// alone with one big subtree at the end while the others wait.
class WalkQueue {
public:
    WalkQueue(size_t split_above, size_t start_depth) : split_above_(split_above), start_depth_(start_depth) {}

    void add(WalkTask task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        std::push_heap(tasks_.begin(), tasks_.end(), smaller);
        ready_.notify_one();
    }

    // One worker's hold on the queue: taking a part ends the work on the
    // one it took before. False once every part is walked.
    class Worker {
    public:
        explicit Worker(WalkQueue& queue) : queue_(queue) {}
        bool take(WalkTask& task) {
            std::unique_lock lock(queue_.mutex_);
            if (holding_) --queue_.busy_;
            holding_ = false;
            queue_.ready_.wait(lock, [&] { return !queue_.tasks_.empty() || queue_.busy_ == 0; });
            if (queue_.tasks_.empty()) {
                queue_.ready_.notify_all();
                return false;
            }
            std::pop_heap(queue_.tasks_.begin(), queue_.tasks_.end(), smaller);
            task = std::move(queue_.tasks_.back());
            queue_.tasks_.pop_back();
            ++queue_.busy_;
            holding_ = true;
            return true;
        }

    private:
        WalkQueue& queue_;
        bool holding_ = false;
    };

    bool splits(const WalkTask& task) const { return task.set.size() > split_above_; }
    int32_t guesses_so_far(const WalkTask& task) const { return static_cast<int32_t>(task.path.size() - start_depth_); }

private:
    static bool smaller(const WalkTask& x, const WalkTask& y) { return x.set.size() < y.set.size(); }

    const size_t split_above_;
    const size_t start_depth_;
    std::vector<WalkTask> tasks_;
    size_t busy_ = 0;  // workers on a part, who may still add parts
    std::mutex mutex_;
    std::condition_variable ready_;
};

// Makes a large part's choice and hands its parts back to the queue, as
// walk_tree would walk them.
void split_task(const GameCodes& game, WalkTask& task, WalkQueue& queue, const ChooseGuess& choose, WalkTotals& own,
                const WalkControl* control) {
    const int32_t guesses = queue.guesses_so_far(task) + 1;
    if (told_to_stop(own, control)) return;
    const int32_t rank = choose(task.set, task.path);
    if (rank < 0 && told_to_stop(own, control)) return;
    ++own.nodes;
    if (rank < 0) {
        own.failed = true;
        return;
    }
    bool hit = false;
    auto parts = split_by_answer(game, task.set, rank, hit);
    if (!hit && parts.size() == 1) {
        own.failed = true;
        return;
    }
    if (hit) count_found(own, guesses, control);
    task.path.push_back(game.codes()[static_cast<size_t>(rank)]);
    for (auto& part : parts) queue.add({std::move(part), task.path});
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
    auto parts = split_by_answer(game, ranks, rank, hit);
    if (hit) count_found(totals, 1, control);
    path.push_back(game.codes()[static_cast<size_t>(rank)]);
    // Parts larger than this are split by their own guess before anyone
    // walks them whole: the workers then share out pieces of about this size.
    const size_t workers = static_cast<size_t>(std::max(threads, 1));
    const size_t split_above = workers > 1 ? std::max<size_t>(2, ranks.size() / (16 * workers)) : ranks.size();
    WalkQueue queue(split_above, history.size());
    for (auto& part : parts) queue.add({std::move(part), path});
    std::vector<WalkTotals> results(workers);
    auto work = [&](size_t worker) {
        const ChooseGuess choose = make_chooser();
        WalkTotals& own = results[worker];
        WalkQueue::Worker mine(queue);
        WalkTask task;
        while (mine.take(task)) {
            if (own.failed || told_to_stop(own, control)) continue;
            if (queue.splits(task)) {
                split_task(game, task, queue, choose, own, control);
            } else {
                walk_tree(game, task.set, task.path, queue.guesses_so_far(task), choose, own, control);
            }
        }
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w) pool.emplace_back(work, w);
    work(0);
    for (auto& t : pool) t.join();
    for (const auto& r : results) totals.merge(r);
    return rank;
}

}  // namespace vorel::strategy_library::detail
