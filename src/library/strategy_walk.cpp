/*
 * Measures how many guesses a guess-choosing rule needs for the codes that may be the secret. At a
 * node the rule picks a guess, the remaining codes are split by the answer they would give, and
 * the parts are walked with that guess added to the history. The parallel walk plays the first
 * guess itself and shares its parts among threads, each with its own history and totals; the
 * totals are merged after all threads have finished.
 */
#include "library/strategy_walk.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/limits.h"

namespace vorel::library {

void WalkTotals::found(int32_t guesses) {
    ++secrets;
    total_guesses += guesses;
    worst_case = std::max(worst_case, guesses);
    // The index is the guess count itself, so a secret found in 3 guesses needs 4 entries.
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
    if (secrets_by_guesses.size() < other.secrets_by_guesses.size())
        secrets_by_guesses.resize(other.secrets_by_guesses.size(), 0);
    for (size_t g = 0; g < other.secrets_by_guesses.size(); ++g) secrets_by_guesses[g] += other.secrets_by_guesses[g];
}

std::vector<std::vector<int32_t>> split_by_answer(const GameCodes& game, std::span<const int32_t> ranks,
                                                  int32_t rank, bool& hit) {
    // The cell n * 16 + n of an answer with every position hit: 68 for four positions.
    const int32_t all_hits = 17 * game.positions();
    std::vector<std::vector<int32_t>> by_cell(static_cast<size_t>(partition_side * partition_side));
    hit = false;
    for (const int32_t r : ranks) {
        const int32_t cell = game.cell(rank, r);
        if (cell == all_hits) hit = true;
        else by_cell[static_cast<size_t>(cell)].push_back(r);
    }
    std::vector<std::vector<int32_t>> parts;
    for (auto& part : by_cell)
        if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

void walk_tree(const GameCodes& game, std::span<const int32_t> ranks, std::vector<int32_t>& history,
               int32_t guesses_so_far, const ChooseGuess& choose, WalkTotals& totals) {
    // After a failure the walks sharing these totals stop, and the counts stay incomplete.
    if (ranks.empty() || totals.failed) return;
    const int32_t guesses = guesses_so_far + 1;
    // A lone code is guessed outright: the chooser is not asked and no node is counted.
    if (ranks.size() == 1) {
        totals.found(guesses);
        return;
    }
    const int32_t rank = choose(ranks, history);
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
    // The guess was itself a possible secret. If it also tells two other codes apart, the three
    // secrets take 1, 2 and 2 guesses.
    if (hit) totals.found(guesses);
    // The history takes code indexes, not ranks; the pop below restores it for the caller's next
    // part.
    history.push_back(game.codes()[static_cast<size_t>(rank)]);
    for (const auto& part : parts) walk_tree(game, part, history, guesses, choose, totals);
    history.pop_back();
}

// Returns the rank of the first guess, or -1 without one; a failure deeper down shows only in
// totals.failed.
int32_t walk_tree_parallel(const GameCodes& game, std::span<const int32_t> ranks, std::span<const int32_t> history,
                           int32_t threads, const std::function<ChooseGuess()>& make_chooser, WalkTotals& totals) {
    std::vector<int32_t> path(history.begin(), history.end());
    if (ranks.empty()) return -1;
    if (ranks.size() == 1) {
        totals.found(1);
        return ranks[0];
    }
    const ChooseGuess root_chooser = make_chooser();
    const int32_t rank = root_chooser(ranks, path);
    ++totals.nodes;
    if (rank < 0) {
        totals.failed = true;
        return -1;
    }
    bool hit = false;
    auto parts = split_by_answer(game, ranks, rank, hit);
    if (hit) totals.found(1);
    // Largest parts first, so that a long walk is less likely to run on alone at the end.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& x, const auto& y) { return x.size() > y.size(); });
    path.push_back(game.codes()[static_cast<size_t>(rank)]);
    const int32_t workers = std::max(1, std::min<int32_t>(threads, static_cast<int32_t>(parts.size())));
    std::vector<WalkTotals> results(static_cast<size_t>(workers));
    std::atomic<size_t> next{0};
    auto work = [&](size_t worker) {
        const ChooseGuess choose = worker == 0 ? root_chooser : make_chooser();
        std::vector<int32_t> own_path = path;
        // The atomic increment gives each part to exactly one worker.
        for (size_t i = next++; i < parts.size(); i = next++)
            walk_tree(game, parts[i], own_path, 1, choose, results[worker]);
    };
    std::vector<std::thread> pool;
    for (int32_t w = 1; w < workers; ++w) pool.emplace_back(work, static_cast<size_t>(w));
    work(0);
    for (auto& t : pool) t.join();
    for (const auto& r : results) totals.merge(r);
    return rank;
}

}  // namespace vorel::library
