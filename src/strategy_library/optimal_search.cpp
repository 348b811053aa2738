#include "strategy_library/optimal_search.h"

#include <algorithm>

#include "engine/state_capacities.h"
#include "evaluation/partition_evaluation.h"
#include "strategy_library/heuristic_choice.h"

namespace vorel::strategy_library::detail {

SetKey key_of(std::span<const int32_t> ranks) {
    // Two independent 64-bit mixes of the contents; a false match needs both to collide.
    SetKey key{0x243F6A8885A308D3ull ^ ranks.size(), 0x13198A2E03707344ull};
    for (const int32_t r : ranks) {
        const uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(r));
        key.a = (key.a ^ v) * 0x100000001B3ull;
        key.a ^= key.a >> 29;
        key.b = (key.b + v + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
        key.b ^= key.b >> 31;
    }
    return key;
}

OptimalSearch::OptimalSearch(const GameCodes& game, std::atomic<bool>* stop, int64_t node_limit)
    : game_(game), stop_(stop), node_limit_(node_limit), branches_(game.answer_count() - 1) {}

int64_t OptimalSearch::lower_bound(int64_t count) const {
    // One secret found with the first guess, at most B with the second,
    // B^2 with the third, and so on.
    int64_t total = 0, level_capacity = 1;
    for (int64_t depth = 1; count > 0; ++depth) {
        const int64_t here = count < level_capacity ? count : level_capacity;
        total += depth * here;
        count -= here;
        level_capacity = level_capacity > unbounded_cost / branches_ ? unbounded_cost : level_capacity * branches_;
    }
    return total;
}

std::vector<std::vector<int32_t>> OptimalSearch::parts(std::span<const int32_t> ranks, int32_t rank) const {
    const int32_t n = game_.positions();
    std::vector<std::vector<int32_t>> by_cell(static_cast<size_t>(partition_side * partition_side));
    for (const int32_t r : ranks) {
        const int32_t cell = game_.cell(rank, r);
        if (cell != 17 * n) by_cell[static_cast<size_t>(cell)].push_back(r);
    }
    std::vector<std::vector<int32_t>> result;
    for (auto& part : by_cell)
        if (!part.empty()) result.push_back(std::move(part));
    std::stable_sort(result.begin(), result.end(), [](const auto& x, const auto& y) { return x.size() > y.size(); });
    return result;
}

void OptimalSearch::options(std::span<const int32_t> ranks, std::span<const int32_t> history,
                            std::vector<GuessOption>& candidates, std::vector<GuessOption>& others,
                            int32_t& separating) {
    const int32_t count = static_cast<int32_t>(ranks.size());
    const int32_t n = game_.positions();
    load_records(game_, ranks, records_);
    symmetry_.build(game_, history, game_.held_colours(ranks));
    alignas(16) int32_t partition[partition_side * partition_side];
    separating = -1;
    auto rate = [&](int32_t rank) -> int64_t {
        GuessPattern pattern;
        pattern_from_record(game_.record(rank), n, game_.record_bytes(), pattern);
        evaluate_guess(pattern, records_.data(), count, count, partition, scratch_);
        int64_t bound = count;
        for (int32_t r = 0; r <= n; ++r)
            for (int32_t e = 0; e <= r; ++e) {
                const int32_t s = partition[partition_side * r + e];
                if (s != 0 && !(r == n && e == n)) bound += lower_bound(s);
            }
        return bound;
    };
    candidates.clear();
    others.clear();
    for (const int32_t rank : ranks) {
        if (!symmetry_.canonical(game_.record(rank))) continue;
        const int64_t bound = rate(rank);
        // A candidate that tells every other apart reaches the least cost any
        // set of this size can have: 2m - 1.
        if (bound == 2 * static_cast<int64_t>(count) - 1) {
            separating = rank;
            return;
        }
        candidates.push_back({rank, bound});
    }
    is_candidate_.resize(game_.codes().size(), 0);
    for (const int32_t rank : ranks) is_candidate_[static_cast<size_t>(rank)] = 1;
    const int32_t all = static_cast<int32_t>(game_.codes().size());
    for (int32_t rank = 0; rank < all; ++rank)
        if (!is_candidate_[static_cast<size_t>(rank)] && symmetry_.canonical(game_.record(rank)))
            others.push_back({rank, rate(rank)});
    for (const int32_t rank : ranks) is_candidate_[static_cast<size_t>(rank)] = 0;
    const auto order = [](const GuessOption& x, const GuessOption& y) {
        return x.bound != y.bound ? x.bound < y.bound : x.rank < y.rank;
    };
    std::sort(candidates.begin(), candidates.end(), order);
    std::sort(others.begin(), others.end(), order);
}

int64_t OptimalSearch::cost(std::span<const int32_t> ranks, std::vector<int32_t>& history, int64_t limit) {
    const int64_t count = static_cast<int64_t>(ranks.size());
    if (count <= 2) return 2 * count - 1;
    const int64_t floor = lower_bound(count);
    if (floor >= limit) return floor;
    SolvedSet& entry = solved_[key_of(ranks)];
    if (entry.exact >= 0) return entry.exact;
    if (entry.lower >= limit) return entry.lower;
    return search(ranks, history, limit, entry);
}

int64_t OptimalSearch::search(std::span<const int32_t> ranks, std::vector<int32_t>& history, int64_t limit,
                              SolvedSet& entry_in) {
    const SetKey key = key_of(ranks);
    if (stopped() || (node_limit_ > 0 && nodes_ >= node_limit_)) {
        if (stop_ != nullptr) stop_->store(true, std::memory_order_relaxed);
        return limit;
    }
    ++nodes_;
    (void)entry_in;  // the map may rehash during the search below: look the entry up again at the end
    std::vector<GuessOption> candidates, others;
    int32_t separating = -1;
    options(ranks, history, candidates, others, separating);
    const int64_t count = static_cast<int64_t>(ranks.size());
    if (separating >= 0) {
        SolvedSet& entry = solved_[key];
        entry.exact = 2 * count - 1;
        entry.guess = separating;
        return entry.exact;
    }
    int64_t best = limit;
    int32_t best_guess = -1;
    for (const std::vector<GuessOption>* group : {&candidates, &others}) {
        for (const GuessOption& option : *group) {
            if (option.bound >= best) break;
            int64_t total = option.bound;
            history.push_back(game_.codes()[static_cast<size_t>(option.rank)]);
            for (const std::vector<int32_t>& part : parts(ranks, option.rank)) {
                const int64_t floor = lower_bound(static_cast<int64_t>(part.size()));
                total += cost(part, history, best - (total - floor)) - floor;
                if (total >= best) break;
            }
            history.pop_back();
            if (stopped()) return limit;
            if (total < best) {
                best = total;
                best_guess = option.rank;
            }
        }
    }
    SolvedSet& entry = solved_[key];
    if (best_guess >= 0) {
        entry.exact = best;
        entry.guess = best_guess;
        return best;
    }
    entry.lower = std::max(entry.lower, limit);
    return limit;
}

int32_t OptimalSearch::best_guess(std::span<const int32_t> ranks, std::vector<int32_t>& history) {
    if (ranks.empty()) return -1;
    if (ranks.size() <= 2) return ranks[0];
    if (cost(ranks, history, unbounded_cost) >= unbounded_cost || stopped()) return -1;
    return solved_[key_of(ranks)].guess;
}

}  // namespace vorel::strategy_library::detail
