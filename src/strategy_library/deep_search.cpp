#include "strategy_library/deep_search.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "evaluation/partition_evaluation.h"
#include "strategy_library/opening_cache.h"
#include "strategy_library/shipped_openings.h"
#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library::detail {

namespace {

// The rule that proposes guesses and plays the subtrees out: the best of
// the one-step rules on every game measured.
constexpr Strategy rule = Strategy::entropy;

constexpr SubtreeCost hopeless{unbounded_cost, 0};

bool cheaper(const SubtreeCost& a, const SubtreeCost& b) {
    return a.total != b.total ? a.total < b.total : a.worst < b.worst;
}

}  // namespace

DeepSearch::DeepSearch(const GameCodes& game, const PartWeights& weights, const OpeningCache& openings,
                       const WalkControl* control, DeepSettings settings)
    : game_(game),
      weights_(weights),
      openings_(openings),
      control_(control),
      settings_(settings),
      optimal_(std::make_unique<OptimalSearch>(game, nullptr, 0)) {
    // The rule's own worst case over the whole game, where it is known: a
    // guess may go as deep as that.
    for (const ShippedOpenings& shipped : shipped_openings())
        if (shipped.positions == game.positions() && shipped.colours == game.colours() &&
            shipped.max_repeat == game.max_repeat())
            depth_budget_ = shipped.by_strategy[static_cast<size_t>(rule)].worst_case;
}

DeepSearch::~DeepSearch() = default;

bool DeepSearch::small_enough(size_t count) const {
    return static_cast<int64_t>(count) * static_cast<int64_t>(game_.codes().size()) <= settings_.exact_work;
}

int32_t DeepSearch::choose(std::span<const int32_t> ranks, std::span<const int32_t> history) {
    optimal_ = std::make_unique<OptimalSearch>(game_, nullptr, 0);
    const bool start = history.empty() && ranks.size() == game_.codes().size();
    if (start && static_cast<int64_t>(ranks.size()) > settings_.scored_start_codes)
        return openings_.rank(game_, weights_, rule, 1);
    return choose_at(ranks, history, 0);
}

int32_t DeepSearch::choose_at(std::span<const int32_t> ranks, std::span<const int32_t> history, size_t level) {
    if (ranks.empty()) return -1;
    // Of two, either candidate is optimal; the lower is what every rule plays.
    if (ranks.size() <= 2) return ranks[0];
    ++nodes_;
    if (stopping()) return -1;
    std::vector<int32_t> path(history.begin(), history.end());
    if (small_enough(ranks.size())) return optimal_->best_guess(ranks, path);
    const int64_t work = static_cast<int64_t>(ranks.size()) * static_cast<int64_t>(game_.codes().size());
    const int32_t width = level < settings_.beams.size() ? settings_.beams[level] : 0;
    if (width <= 0 || work > settings_.look_ahead_work)
        return choose_heuristic(game_, weights_, rule, ranks, history, scratch_).rank;
    std::vector<Ranked> beam;
    rank_guesses(ranks, history, static_cast<size_t>(width), beam);
    // The top choices of a game are few and costly: their guesses are
    // scored side by side, each in full (a guess cut off below would lose
    // anyway, so the choice is the same).
    std::vector<SubtreeCost> scored;
    if (settings_.threads > 1 && history.size() <= 1) scored = score_side_by_side(ranks, path, beam, level + 1);
    int32_t chosen = -1;
    SubtreeCost best = hopeless;
    int32_t rule_worst = 0;
    const int32_t depth = static_cast<int32_t>(history.size());
    for (size_t i = 0; i < beam.size(); ++i) {
        // Each guess on a fresh optimal search: its score depends on it alone.
        if (scored.empty()) optimal_ = std::make_unique<OptimalSearch>(game_, nullptr, 0);
        const SubtreeCost cost = scored.empty() ? score(ranks, path, beam[i].rank, best.total, level + 1) : scored[i];
        // No deeper than the rule goes, here or over the whole game.
        if (chosen < 0) rule_worst = cost.worst;
        if (depth + cost.worst > std::max(depth_budget_, depth + rule_worst)) continue;
        if (chosen < 0 || cheaper(cost, best)) {
            best = cost;
            chosen = beam[i].rank;
        }
    }
    return stopping() ? -1 : chosen;
}

std::vector<SubtreeCost> DeepSearch::score_side_by_side(std::span<const int32_t> ranks,
                                                        const std::vector<int32_t>& path,
                                                        const std::vector<Ranked>& beam, size_t level) {
    std::vector<SubtreeCost> scored(beam.size(), hopeless);
    std::atomic<size_t> next{0};
    DeepSettings alone = settings_;
    alone.threads = 1;
    const auto work = [&] {
        DeepSearch helper(game_, weights_, openings_, control_, alone);
        std::vector<int32_t> own = path;
        for (size_t i = next++; i < beam.size(); i = next++) {
            helper.optimal_ = std::make_unique<OptimalSearch>(game_, nullptr, 0);
            scored[i] = helper.score(ranks, own, beam[i].rank, hopeless.total, level);
        }
    };
    const size_t count = std::min(beam.size(), static_cast<size_t>(settings_.threads));
    std::vector<std::thread> pool;
    for (size_t w = 1; w < count; ++w) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return scored;
}

void DeepSearch::rank_guesses(std::span<const int32_t> ranks, std::span<const int32_t> history, size_t width,
                              std::vector<Ranked>& beam) {
    const int32_t count = static_cast<int32_t>(ranks.size());
    const int32_t n = game_.positions();
    load_records(game_, ranks, scratch_.records);
    scratch_.symmetry.build(game_, history, game_.held_colours(ranks));
    beam.clear();
    // Candidates first, then the others, each by code: a later guess joins
    // the beam only when it rates strictly better than the last one in it.
    int64_t rated = 0;
    bool halted = false;
    const auto join = [](std::vector<Ranked>& list, size_t most, int32_t rank, int64_t badness, bool candidate) {
        if (list.size() == most && badness >= list.back().badness) return;
        const auto place = std::upper_bound(list.begin(), list.end(), badness,
                                            [](int64_t value, const Ranked& r) { return value < r.badness; });
        list.insert(place, Ranked{rank, badness, candidate});
        if (list.size() > most) list.pop_back();
    };
    const auto consider = [&](int32_t rank, bool candidate) {
        // Rating every guess of a large set takes long: look at the stop now and then.
        if (halted || ((++rated & 1023) == 0 && (halted = stopping()))) return;
        const bool full = beam.size() == width;
        const int32_t reject_above = full ? largest_part_below(rule, count, beam.back().badness, weights_) : count;
        GuessPattern pattern;
        pattern_from_record(game_.record(rank), n, game_.record_bytes(), pattern);
        const PartitionOutcome outcome = evaluate_guess(pattern, scratch_.records.data(), count, reject_above,
                                                        scratch_.partition, scratch_.evaluation);
        ++nodes_;
        // A guess that tells no candidate apart never ends a game.
        if (outcome.rejected || (!candidate && outcome.parts == 1)) return;
        join(beam, width, rank, partition_badness(rule, scratch_.partition, n, weights_), candidate);
    };
    for (const int32_t rank : ranks)
        if (scratch_.symmetry.canonical(game_.record(rank))) consider(rank, true);
    scratch_.is_candidate.resize(game_.codes().size(), 0);
    for (const int32_t rank : ranks) scratch_.is_candidate[static_cast<size_t>(rank)] = 1;
    scratch_.symmetry.for_each_canonical_block(game_, [&](int32_t base, uint32_t mask) {
        for (int32_t x = 0; x < game_.colours(); ++x) {
            if ((mask >> x & 1u) == 0) continue;
            const int32_t rank = game_.rank_of(base + x);
            if (!scratch_.is_candidate[static_cast<size_t>(rank)]) consider(rank, false);
        }
        return false;
    });
    for (const int32_t rank : ranks) scratch_.is_candidate[static_cast<size_t>(rank)] = 0;
}

SubtreeCost DeepSearch::score(std::span<const int32_t> ranks, std::vector<int32_t>& history, int32_t rank, int64_t best,
                              size_t level) {
    bool hit = false;
    auto parts = split_by_answer(game_, ranks, rank, hit);
    if (!hit && parts.size() == 1) return hopeless;
    // Largest first: the costly parts settle early whether the guess can win.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& x, const auto& y) { return x.size() > y.size(); });
    SubtreeCost cost{static_cast<int64_t>(ranks.size()), 1};
    int64_t floor = 0;  // what the parts not yet scored need at least
    for (const auto& part : parts) floor += optimal_->lower_bound(static_cast<int64_t>(part.size()));
    history.push_back(game_.codes()[static_cast<size_t>(rank)]);
    for (const auto& part : parts) {
        floor -= optimal_->lower_bound(static_cast<int64_t>(part.size()));
        const SubtreeCost below = part_cost(part, history, level);
        cost.total += below.total;
        cost.worst = std::max(cost.worst, 1 + below.worst);
        // Equal totals may still win on the worst case: give up only above.
        if (cost.total + floor > best) {
            cost.total = std::max(cost.total + floor, best) + 1;
            break;
        }
    }
    history.pop_back();
    return cost;
}

SubtreeCost DeepSearch::part_cost(std::span<const int32_t> part, std::vector<int32_t>& history, size_t level) {
    if (part.size() <= 2) return {2 * static_cast<int64_t>(part.size()) - 1, static_cast<int32_t>(part.size())};
    WalkTotals totals;
    const ChooseGuess choose = [this, level](std::span<const int32_t> set, std::span<const int32_t> guessed) {
        return choose_at(set, guessed, level);
    };
    walk_tree(game_, part, history, 0, choose, totals);
    if (totals.failed) return hopeless;
    return {totals.total_guesses, totals.worst_case};
}

}  // namespace vorel::strategy_library::detail
