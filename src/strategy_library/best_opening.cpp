/*
 * Picks a heuristic strategy's first guess by playing the game out after each candidate opening
 * and comparing the results. search_opening takes its openings from pattern_openings, has
 * play_after_opening walk the tree for each, and compares the finished trials with better_opening.
 * Guesses and secrets are handled as ranks, which are indexes into game.codes(), not as code
 * values.
 */
#include "strategy_library/best_opening.h"

#include <functional>
#include <memory>
#include <utility>

#include "strategy_library/heuristic_choice.h"
#include "strategy_library/history_symmetry.h"

namespace vorel::strategy_library::detail {

std::vector<int32_t> pattern_openings(const GameCodes& game) {
    HistorySymmetry symmetry;
    // The empty span is the history of a new game, and the mask sets one bit per colour: 6 colours
    // give (1 << 6) - 1 = 63. The shift needs fewer than 32 colours.
    symmetry.build(game, {}, (uint32_t{1} << game.colours()) - 1);
    std::vector<int32_t> openings;
    const int32_t count = static_cast<int32_t>(game.codes().size());
    for (int32_t rank = 0; rank < count; ++rank)
        if (symmetry.canonical(game.record(rank))) openings.push_back(rank);
    return openings;
}

WalkTotals play_after_opening(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t rank,
                              int32_t threads, const WalkControl* control) {
    const auto make_chooser = [&game, &weights, strategy, rank]() -> ChooseGuess {
        // Each call of the factory makes its own scratch, so choosers from separate calls do not
        // share working storage. The lambda's shared_ptr keeps it alive after the factory returns.
        auto scratch = std::make_shared<NodeScratch>();
        return
            [&game, &weights, strategy, rank, scratch](std::span<const int32_t> set, std::span<const int32_t> history) {
                // The walk starts from a new game: the only choice without history is the opening's.
                if (history.empty()) return rank;
                return choose_heuristic(game, weights, strategy, set, history, *scratch).rank;
            };
    };
    std::vector<int32_t> all(game.codes().size());
    for (size_t r = 0; r < all.size(); ++r) all[r] = static_cast<int32_t>(r);
    WalkTotals totals;
    walk_tree_parallel(game, all, {}, threads, make_chooser, totals, control);
    return totals;
}

// Comparing ranks last means two trials with different ranks never tie, so the winner does not
// depend on the order of the trials.
bool better_opening(const OpeningTrial& a, const OpeningTrial& b) {
    if (a.totals.total_guesses != b.totals.total_guesses) return a.totals.total_guesses < b.totals.total_guesses;
    if (a.totals.worst_case != b.totals.worst_case) return a.totals.worst_case < b.totals.worst_case;
    return a.rank < b.rank;
}

OpeningSearch search_opening(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t threads,
                             const WalkControl* control) {
    OpeningSearch search;
    // The trials only ask the control whether to stop.
    const WalkControl trial_control(
        control ? std::function<bool()>([control] { return control->stopping(); }) : std::function<bool()>(), {});
    for (const int32_t rank : pattern_openings(game)) {
        WalkTotals totals =
            play_after_opening(game, weights, strategy, rank, threads, control ? &trial_control : nullptr);
        // Totals of a stopped walk cannot be compared with complete ones, so this trial is
        // dropped. Earlier finished trials stay in the result, while best remains -1.
        if (totals.stopped) {
            search.stopped = true;
            return search;
        }
        search.trials.push_back({rank, std::move(totals)});
    }
    const OpeningTrial* best = nullptr;
    for (const OpeningTrial& trial : search.trials)
        if (best == nullptr || better_opening(trial, *best)) best = &trial;
    if (best != nullptr) search.best = best->rank;
    return search;
}

}  // namespace vorel::strategy_library::detail
