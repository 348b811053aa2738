#include "strategy_library/optimal_driver.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "strategy_library/optimal_search.h"

namespace vorel::strategy_library::detail {
namespace {

using Workers = std::vector<std::unique_ptr<OptimalSearch>>;

// Searches the parts of one guess at the top position, each below its own
// limit: the best total so far less the other parts' lower bounds. The
// limits are fixed before any part starts, so the outcome is the same
// whichever worker takes which part. Returns the guess's total, or a value
// at or above `best` when it cannot beat it.
int64_t total_of_guess(Workers& workers, const std::vector<int32_t>& history,
                       const std::vector<std::vector<int32_t>>& parts, int64_t count, int64_t best, int32_t below) {
    const OptimalSearch& first = *workers[0];
    std::vector<int64_t> floors(parts.size()), limits(parts.size()), costs(parts.size(), 0);
    int64_t floor_total = count;
    for (size_t i = 0; i < parts.size(); ++i) {
        floors[i] = first.part_floor(parts[i], below);
        floor_total = std::min(unbounded_cost, floor_total + floors[i]);
    }
    if (floor_total >= best) return best;
    for (size_t i = 0; i < parts.size(); ++i)
        limits[i] = best >= unbounded_cost ? unbounded_cost : best - (floor_total - floors[i]);
    std::atomic<size_t> next{0};
    auto work = [&](size_t w) {
        std::vector<int32_t> path = history;
        for (size_t i = next++; i < parts.size(); i = next++)
            costs[i] = workers[w]->cost(parts[i], path, limits[i], below);
    };
    const size_t count_of_workers = std::min(workers.size(), parts.size());
    std::vector<std::thread> pool;
    for (size_t w = 1; w < count_of_workers; ++w) pool.emplace_back(work, w);
    work(0);
    for (auto& t : pool) t.join();
    int64_t total = floor_total;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (costs[i] >= limits[i]) return best;
        total += costs[i] - floors[i];
    }
    return total;
}

// What every worker proved is true everywhere: gather it in worker 0.
void gather(Workers& workers) {
    SolvedSets& into = workers[0]->solved();
    for (size_t w = 1; w < workers.size(); ++w)
        for (const auto& [key, entry] : workers[w]->solved()) {
            SolvedSet& mine = into[key];
            if (entry.exact >= 0)
                mine = entry;
            else if (mine.exact < 0)
                mine.lower = std::max(mine.lower, entry.lower);
        }
}

}  // namespace

OptimalProof prove_optimal(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           const OptimalRun& run) {
    OptimalProof proof;
    std::atomic<bool> own_stop{false};
    std::atomic<bool>& stop = run.stop != nullptr ? *run.stop : own_stop;
    const int32_t depth = run.depth > 0 ? run.depth : no_depth_limit;
    Workers workers;
    for (int32_t w = 0; w < std::max(1, run.threads); ++w)
        workers.push_back(std::make_unique<OptimalSearch>(game, &stop, run.node_limit));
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
        int64_t best = separating >= 0 ? 2 * count - 1 : unbounded_cost;
        int32_t best_guess = separating;
        for (const std::vector<GuessOption>* group : {&candidates, &others}) {
            if (separating >= 0) break;
            for (const GuessOption& option : *group) {
                if (option.bound >= best) break;
                path.push_back(game.codes()[static_cast<size_t>(option.rank)]);
                const int64_t total =
                    total_of_guess(workers, path, first.parts(ranks, option.rank), count, best, below);
                path.pop_back();
                if (stop.load()) break;
                if (total < best) {
                    best = total;
                    best_guess = option.rank;
                }
            }
        }
        for (const auto& w : workers) proof.nodes += w->nodes();
        proof.nodes += 1;
        if (stop.load()) return proof;
        if (best_guess < 0) {
            proof.finished = true;
            proof.feasible = false;
            return proof;
        }
        gather(workers);
        first.solved()[key_of(ranks, depth)] = {best, 0};
    }
    // The tree of the first optimal guesses, each chosen at its own history.
    const size_t root_history = path.size();
    const ChooseGuess choose = [&](std::span<const int32_t> set, std::span<const int32_t> guessed) {
        std::vector<int32_t> hist(guessed.begin(), guessed.end());
        const int32_t made = static_cast<int32_t>(hist.size() - root_history);
        return first.best_guess(set, hist, depth >= no_depth_limit ? no_depth_limit : depth - made);
    };
    walk_tree(game, ranks, path, 0, choose, proof.tree);
    proof.first_guess = choose(ranks, path);
    proof.total = proof.tree.total_guesses;
    proof.finished = !proof.tree.failed && !stop.load();
    return proof;
}

}  // namespace vorel::strategy_library::detail
