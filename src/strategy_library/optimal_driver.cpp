#include "strategy_library/optimal_driver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "strategy_library/heuristic_choice.h"
#include "strategy_library/optimal_ranks.h"
#include "strategy_library/optimal_search.h"
#include "strategy_library/optimal_state.h"
#include "strategy_library/partition_scores.h"

namespace vorel::strategy_library::detail {
namespace {

using Workers = std::vector<std::unique_ptr<OptimalSearch>>;

// Expected size's total from this position: a strategy, so an upper bound
// on the optimum; unbounded_cost when it needs more than `depth` guesses.
int64_t heuristic_total(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                        int32_t depth) {
    const PartWeights weights(static_cast<int32_t>(ranks.size()));
    auto scratch = std::make_unique<NodeScratch>();
    const ChooseGuess choose = [&](std::span<const int32_t> set, std::span<const int32_t> guessed) {
        return choose_heuristic(game, weights, Strategy::expected_size, set, guessed, *scratch).rank;
    };
    WalkTotals totals;
    std::vector<int32_t> path(history.begin(), history.end());
    walk_tree(game, ranks, path, 0, choose, totals);
    return totals.failed || totals.worst_case > depth ? unbounded_cost : totals.total_guesses;
}

// One guess of the top position while its parts are searched.
struct OpenGuess {
    std::vector<std::vector<int32_t>> parts;
    std::vector<int64_t> floors, limits, costs;
    int64_t floor_total = 0;
    std::vector<bool> finished;
    size_t next = 0, done = 0;
    bool failed = false;
};

// The top position's guesses in the search's order, their parts shared out
// over the workers: a guess opens when a worker takes its first part, with
// the limit of that moment, each part below that limit less the other
// parts' bounds. The best is kept as (total, place in the order), and a
// guess placed before the best is searched one above its total, so the
// first guess in the order that reaches the least total is always found
// exactly whatever the timing: the result is the single-thread one.
class TopSearch {
public:
    TopSearch(Workers& workers, const GameCodes& game, std::span<const int32_t> ranks,
              const std::vector<int32_t>& history, std::vector<GuessOption> order, int64_t upper, int32_t below,
              const OptimalRun& run)
        : run_(run),
          workers_(workers),
          game_(game),
          ranks_(ranks),
          history_(history),
          order_(std::move(order)),
          open_(order_.size()),
          best_total_(upper),
          below_(below),
          bounds_(game, nullptr, 0) {}

    // The best guess's place in the order, or -1 when none beat the upper bound.
    int64_t run() {
        // With other ranks, this thread hands them parts and every local worker has a thread of its own.
        const int32_t ranks = world_size();
        report();
        splits_ = splits_ && workers_.size() > 1;
        std::vector<std::thread> pool;
        for (size_t w = ranks > 1 ? 0 : 1; w < workers_.size(); ++w) pool.emplace_back([this, w] { work(w); });
        if (ranks > 1)
            serve_ranks(ranks);
        else
            work(0);
        for (auto& t : pool) t.join();
        return best_index_ == none ? -1 : static_cast<int64_t>(best_index_);
    }
    int64_t best_total() const { return best_total_; }

    // After a stop: no guess can do better than its parts' bounds and the
    // parts already searched, and those refuted reach the best total.
    int64_t proven_lower() const {
        int64_t lower = best_total_;
        for (size_t i = 0; i < order_.size(); ++i) {
            const OpenGuess* open = open_[i].get();
            if (open == nullptr) {
                lower = std::min(lower, order_[i].bound);
                continue;
            }
            if (open->failed || open->done == open->parts.size()) continue;
            int64_t total = open->floor_total;
            for (size_t p = 0; p < open->parts.size(); ++p)
                if (open->finished[p]) total += open->costs[p] - open->floors[p];
            lower = std::min(lower, total);
        }
        return lower;
    }

private:
    static constexpr size_t none = std::numeric_limits<size_t>::max();

    int64_t limit_of(size_t i) const { return best_total_ + (i < best_index_ ? 1 : 0); }

    // Under the lock: the next part to search, opening guesses as needed.
    bool take(size_t& guess, size_t& part) {
        while (current_ < order_.size()) {
            std::unique_ptr<OpenGuess>& open = open_[current_];
            if (!open) {
                const int64_t limit = limit_of(current_);
                if (order_[current_].bound >= limit) {
                    settle(current_);
                    ++current_;
                    continue;
                }
                open = std::make_unique<OpenGuess>();
                open->parts = workers_[0]->parts(ranks_, order_[current_].rank);
                open->floor_total = static_cast<int64_t>(ranks_.size());
                std::vector<int32_t> path = history_;
                path.push_back(game_.codes()[static_cast<size_t>(order_[current_].rank)]);
                for (const auto& p : open->parts) {
                    open->floors.push_back(bounds_.known_floor(p, path, below_));
                    open->floor_total = std::min(unbounded_cost, open->floor_total + open->floors.back());
                }
                for (const int64_t floor : open->floors) open->limits.push_back(limit - (open->floor_total - floor));
                open->costs.assign(open->parts.size(), 0);
                open->finished.assign(open->parts.size(), false);
                // A part that no strategy finishes within the guesses left
                // rules the guess out, whatever the limit of the moment.
                if (open->floor_total >= limit || open->floor_total >= unbounded_cost) {
                    open->failed = true;
                    settle(current_);
                }
            }
            if (open->failed || open->next >= open->parts.size()) {
                ++current_;
                continue;
            }
            guess = current_;
            part = open->next++;
            return true;
        }
        return false;
    }

    // Reports one more of the first guesses settled.
    void settle(size_t) {
        ++settled_;
        report();
    }
    void report() const {
        if (run_.on_progress) run_.on_progress(settled_, static_cast<int64_t>(order_.size()), best_total_);
    }

    void finish(size_t guess, size_t part, int64_t cost) {
        OpenGuess& open = *open_[guess];
        // A stopped search's answer proves nothing.
        if (run_.stop->load()) return;
        open.costs[part] = cost;
        open.finished[part] = true;
        if (cost >= open.limits[part]) {
            if (!open.failed) settle(guess);
            open.failed = true;
        }
        if (++open.done < open.parts.size() || open.failed) {
            report();
            return;
        }
        int64_t total = open.floor_total;
        for (size_t p = 0; p < open.parts.size(); ++p) total += open.costs[p] - open.floors[p];
        if (total >= unbounded_cost) {
            settle(guess);
            return;
        }
        if (total < best_total_ || (total == best_total_ && guess < best_index_)) {
            best_total_ = total;
            best_index_ = guess;
        }
        settle(guess);
    }

    // Answers every other rank's requests until no part is left to hand out.
    void serve_ranks(int32_t ranks) {
        for (int32_t active = ranks - 1; active > 0;) {
            int32_t from = 0;
            const PartResult result = receive_request(from);
            PartTask task;
            {
                std::lock_guard<std::mutex> hold(lock_);
                const bool known =
                    result.guess >= 0 && static_cast<size_t>(result.guess) < open_.size() &&
                    open_[static_cast<size_t>(result.guess)] != nullptr &&
                    static_cast<size_t>(result.part) < open_[static_cast<size_t>(result.guess)]->parts.size();
                if (known) finish(static_cast<size_t>(result.guess), static_cast<size_t>(result.part), result.cost);
                size_t guess = 0, part = 0;
                if (take(guess, part))
                    task = {static_cast<int64_t>(guess), static_cast<int64_t>(part), open_[guess]->limits[part]};
            }
            send_task(from, task);
            if (task.guess < 0) --active;
        }
    }

    void work(size_t w) {
        std::vector<int32_t> path = history_;
        for (;;) {
            size_t guess = 0, part = 0;
            std::vector<int32_t>* set = nullptr;
            int64_t limit = 0;
            bool split = false;
            {
                std::unique_lock<std::mutex> hold(lock_);
                if (!take(guess, part)) {
                    // Nothing left here: help the searches of large parts
                    // still running, until none is left.
                    if (!splits_ || (children_.empty() && pending_ == 0)) return;
                    TopSearch* child = nullptr;
                    for (TopSearch* c : children_)
                        if (c->has_work()) child = c;
                    if (child == nullptr) {
                        changed_.wait_for(hold, std::chrono::milliseconds(2));
                        continue;
                    }
                    ++child->helpers_;
                    hold.unlock();
                    child->help(w);
                    hold.lock();
                    --child->helpers_;
                    changed_.notify_all();
                    continue;
                }
                set = &open_[guess]->parts[part];
                limit = open_[guess]->limits[part];
                split = splits_ && set->size() >= split_size;
                if (split) ++pending_;
            }
            path.push_back(game_.codes()[static_cast<size_t>(order_[guess].rank)]);
            const int64_t cost =
                split ? split_cost(w, *set, path, limit) : workers_[w]->cost(*set, path, limit, below_);
            path.pop_back();
            std::lock_guard<std::mutex> hold(lock_);
            finish(guess, part, cost);
        }
    }

    // A large part searched as a position of its own, its guesses and their
    // parts shared with the workers that have nothing else to do: the same
    // answer as cost() (exact below `limit`, else at or above it), kept in
    // this worker's memory as cost() would.
    int64_t split_cost(size_t w, const std::vector<int32_t>& set, std::vector<int32_t>& path, int64_t limit) {
        OptimalSearch& search = *workers_[w];
        const auto done = [this] {
            std::lock_guard<std::mutex> hold(lock_);
            --pending_;
            changed_.notify_all();
        };
        const int64_t floor = search.part_floor(set, below_);
        const SetKey key = key_of(set, below_);
        const SolvedSet known = search.known(key);
        if (floor >= limit || known.exact >= 0 || known.lower >= limit || search.stopped()) {
            done();
            return known.exact >= 0 ? known.exact : std::max(floor, std::max(known.lower, limit));
        }
        std::vector<GuessOption> candidates, others;
        int32_t separating = -1;
        search.options(set, path, candidates, others, separating, below_, limit);
        const int64_t count = static_cast<int64_t>(set.size());
        if (separating >= 0) {
            done();
            search.solved()[key].exact = 2 * count - 1;
            return 2 * count - 1;
        }
        std::vector<GuessOption> order = candidates;
        order.insert(order.end(), others.begin(), others.end());
        OptimalRun quiet = run_;
        quiet.on_progress = {};
        const int32_t deeper = below_ >= no_depth_limit ? no_depth_limit : below_ - 1;
        TopSearch child(workers_, game_, set, path, std::move(order), limit - 1, deeper, quiet);
        child.splits_ = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            children_.push_back(&child);
            --pending_;
        }
        changed_.notify_all();
        child.help(w);
        {
            // Once no worker helps it any more, every part it handed out is searched.
            std::unique_lock<std::mutex> hold(lock_);
            children_.erase(std::find(children_.begin(), children_.end(), &child));
            changed_.wait(hold, [&child] { return child.helpers_ == 0; });
        }
        changed_.notify_all();
        if (search.stopped()) return limit;
        SolvedSet& entry = search.solved()[key];
        if (child.best_index_ != none) {
            entry.exact = child.best_total_;
            return child.best_total_;
        }
        entry.lower = std::max(entry.lower, limit);
        return limit;
    }

    // A child search: whether a part is left to hand out, and searching them
    // on worker w while there are.
    bool has_work() {
        std::lock_guard<std::mutex> hold(lock_);
        return peek();
    }
    bool peek() {
        size_t guess = 0, part = 0;
        if (!take(guess, part)) return false;
        --open_[guess]->next;  // only looked
        return true;
    }
    void help(size_t w) {
        std::vector<int32_t> path = history_;
        for (;;) {
            size_t guess = 0, part = 0;
            std::vector<int32_t>* set = nullptr;
            int64_t limit = 0;
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (!take(guess, part)) return;
                set = &open_[guess]->parts[part];
                limit = open_[guess]->limits[part];
            }
            path.push_back(game_.codes()[static_cast<size_t>(order_[guess].rank)]);
            const int64_t cost = workers_[w]->cost(*set, path, limit, below_);
            path.pop_back();
            std::lock_guard<std::mutex> hold(lock_);
            finish(guess, part, cost);
        }
    }

    const OptimalRun& run_;  // with its stop flag set
    Workers& workers_;
    const GameCodes& game_;
    std::span<const int32_t> ranks_;
    const std::vector<int32_t>& history_;
    std::vector<GuessOption> order_;
    std::vector<std::unique_ptr<OpenGuess>> open_;
    std::mutex lock_;
    size_t current_ = 0;
    int64_t best_total_;
    size_t best_index_ = none;
    int64_t settled_ = 0;
    int32_t below_;
    OptimalSearch bounds_;  // the parts' bounds as guesses open, under the lock
    // Large parts of the top position are split (once, not their parts).
    static constexpr size_t split_size = 64;
    bool splits_ = true;
    std::vector<TopSearch*> children_;
    int32_t pending_ = 0;  // splits being prepared
    int32_t helpers_ = 0;  // of a child: workers in its help(), under the parent's lock
    std::condition_variable changed_;
};

// Adds what `from` proved to `into`: an exact cost wins, else the larger bound.
void merge_into(SolvedSets& into, const SolvedSets& from) {
    for (const auto& [key, entry] : from) {
        SolvedSet& mine = into[key];
        if (entry.exact >= 0)
            mine = entry;
        else if (mine.exact < 0)
            mine.lower = std::max(mine.lower, entry.lower);
    }
}

// What every worker proved is true everywhere: gathered in worker 0, the
// others' tables released as they are read.
void gather(Workers& workers) {
    for (size_t w = 1; w < workers.size(); ++w) {
        merge_into(workers[0]->solved(), workers[w]->solved());
        SolvedSets().swap(workers[w]->solved());
    }
}

// Asks the workers for snapshots every so often while the search runs and
// hands them on: a snapshot is whatever the workers delivered within a
// second (or the period, if shorter), which is all true, so a part of the whole is a good state too.
class Checkpoints {
public:
    Checkpoints(Workers& workers, const OptimalRun& run) : workers_(workers), run_(run) {
        if (!run_.checkpoint) return;
        for (auto& w : workers)
            w->watch_checkpoints(&epoch_, [this](const SolvedSets& solved) {
                std::lock_guard<std::mutex> hold(lock_);
                merge_into(pending_, solved);
            });
        saver_ = std::thread([this] { save_now_and_then(); });
    }
    ~Checkpoints() {
        if (!saver_.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            ending_ = true;
        }
        wake_.notify_all();
        saver_.join();
        for (auto& w : workers_) w->watch_checkpoints(nullptr, {});
    }

private:
    void save_now_and_then() {
        std::unique_lock<std::mutex> hold(lock_);
        const auto period = std::chrono::duration<double>(std::max(0.05, run_.checkpoint_seconds));
        while (!wake_.wait_for(hold, period, [this] { return ending_; })) {
            epoch_.fetch_add(1, std::memory_order_release);
            const auto gathering = std::min<std::chrono::duration<double>>(period, std::chrono::seconds(1));
            if (wake_.wait_for(hold, gathering, [this] { return ending_; })) return;
            run_.checkpoint(pending_);
        }
    }

    Workers& workers_;
    const OptimalRun& run_;
    std::atomic<int64_t> epoch_{0};
    std::mutex lock_;
    std::condition_variable wake_;
    bool ending_ = false;
    SolvedSets pending_;
    std::thread saver_;
};

// A rank other than 0: searches the parts rank 0 hands out, then sends it
// everything it proved.
void serve_rank_zero(OptimalSearch& search, const GameCodes& game, std::span<const int32_t> ranks,
                     std::vector<int32_t>& path, const std::vector<GuessOption>& order, int32_t below) {
    PartResult result;
    for (;;) {
        send_request(result);
        const PartTask task = receive_task();
        if (task.guess < 0 || static_cast<size_t>(task.guess) >= order.size()) break;
        const GuessOption& option = order[static_cast<size_t>(task.guess)];
        const std::vector<std::vector<int32_t>> parts = search.parts(ranks, option.rank);
        if (static_cast<size_t>(task.part) >= parts.size()) break;
        path.push_back(game.codes()[static_cast<size_t>(option.rank)]);
        const int64_t cost = search.cost(parts[static_cast<size_t>(task.part)], path, task.limit, below);
        path.pop_back();
        result = {task.guess, task.part, cost};
    }
    send_proven(encode_state({}, search.solved()));
}

// Rank 0: what the other ranks proved, into worker 0.
void receive_from_ranks(OptimalSearch& into) {
    for (int32_t r = 1; r < world_size(); ++r) {
        SolvedSets proven;
        decode_state(receive_proven(r), {}, proven);
        merge_into(into.solved(), proven);
    }
}

}  // namespace

OptimalProof prove_optimal(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           const OptimalRun& run) {
    OptimalProof proof;
    std::atomic<bool> own_stop{false};
    std::atomic<bool>& stop = run.stop != nullptr ? *run.stop : own_stop;
    const int32_t depth = run.depth > 0 ? run.depth : no_depth_limit;
    // What an earlier run proved, one copy that every worker reads (the
    // caller's table takes this run's checkpoints meanwhile); once the
    // search is over, everything proven.
    SolvedSets proven = run.resume != nullptr ? *run.resume : SolvedSets{};
    Workers workers;
    for (int32_t w = 0; w < std::max(1, run.threads); ++w) {
        workers.push_back(std::make_unique<OptimalSearch>(game, &stop, run.node_limit));
        workers.back()->share(&proven);
    }
    OptimalSearch& first = *workers[0];
    std::vector<int32_t> path(history.begin(), history.end());
    const int64_t count = static_cast<int64_t>(ranks.size());
    if (count == 0) return proof;
    if (first.part_floor(ranks, depth) >= unbounded_cost) {
        proof.finished = true;
        proof.feasible = false;
        return proof;
    }
    if (count > 2) {
        std::vector<GuessOption> candidates, others;
        int32_t separating = -1;
        first.options(ranks, path, candidates, others, separating, depth);
        const int32_t below = depth >= no_depth_limit ? no_depth_limit : depth - 1;
        int64_t best = 2 * count - 1;
        int32_t best_guess = separating;
        if (separating < 0) {
            std::vector<GuessOption> order = candidates;
            order.insert(order.end(), others.begin(), others.end());
            if (world_rank() > 0) {
                serve_rank_zero(first, game, ranks, path, order, below);
                proof.finished = true;
                return proof;
            }
            const int64_t upper = heuristic_total(game, ranks, path, depth);
            OptimalRun shared = run;
            shared.stop = &stop;
            TopSearch top(workers, game, ranks, path, std::move(order), upper, below, shared);
            int64_t place = -1;
            {
                const Checkpoints checkpoints(workers, run);
                place = top.run();
            }
            receive_from_ranks(first);
            best = top.best_total();
            if (stop.load()) {
                proof.lower = top.proven_lower();
                proof.upper = best < unbounded_cost ? best : 0;
            }
            const size_t at = static_cast<size_t>(place);
            if (place >= 0)
                best_guess = at < candidates.size() ? candidates[at].rank : others[at - candidates.size()].rank;
        }
        for (const auto& w : workers) proof.nodes += w->nodes();
        proof.nodes += 1;
        if (stop.load()) {
            if (run.checkpoint) {
                gather(workers);
                run.checkpoint(first.solved());
            }
            return proof;
        }
        if (best_guess < 0) {
            proof.finished = true;
            proof.feasible = false;
            return proof;
        }
        // No worker reads the shared table now: it takes what they proved,
        // the smaller table merged into the larger (either way the same).
        gather(workers);
        if (first.solved().size() > proven.size()) proven.swap(first.solved());
        merge_into(proven, first.solved());
        SolvedSets().swap(first.solved());
        proven[key_of(ranks, depth)] = {best, 0};
        if (run.checkpoint) run.checkpoint(proven);
    }
    // The tree of the first optimal guesses, each chosen at its own history,
    // walked on every worker. All of them read what was proven from the one
    // shared table, so its memory does not grow with the threads; what the
    // walk still has to search goes into each worker's own.
    const size_t root_history = path.size();
    std::atomic<size_t> handed_out{0};
    const auto make_chooser = [&]() -> ChooseGuess {
        OptimalSearch* search = workers[handed_out++ % workers.size()].get();
        return [search, root_history, depth](std::span<const int32_t> set, std::span<const int32_t> guessed) {
            std::vector<int32_t> hist(guessed.begin(), guessed.end());
            const int32_t made = static_cast<int32_t>(hist.size() - root_history);
            return search->best_guess(set, hist, depth >= no_depth_limit ? no_depth_limit : depth - made);
        };
    };
    proof.first_guess =
        walk_tree_parallel(game, ranks, path, static_cast<int32_t>(workers.size()), make_chooser, proof.tree);
    proof.total = proof.tree.total_guesses;
    proof.finished = !proof.tree.failed && !stop.load();
    return proof;
}

}  // namespace vorel::strategy_library::detail
