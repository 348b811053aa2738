// The look-ahead strategy: a one-step rule proposes, whole subtrees decide.
//
// At a position the rule (entropy) rates every canonical guess by the
// partition it gives and the best few (the beam) are kept. Each of them is
// then scored by what it really costs: this guess for every secret, plus,
// for each part it leaves, the guesses the part's secrets need from there
// on, found by playing the rule out over the part, or exactly by the
// optimal search where the part is small enough to solve at once. The guess
// of least total wins; ties go to the smaller worst case, then to the one
// the rule rates better (a candidate, then the lowest code, on equal
// ratings). A guess counts only when its subtree goes no deeper than the
// rule's own guess does here, or than the rule's worst case over the whole
// game where the library knows it (the figures of its shipped opening).
// Where the position itself is small enough, the optimal search chooses
// outright.
//
// As the rule's own choice is always in the beam and is scored by the rule's
// own play, the strategy never does worse than the rule from the same
// position (on the total; on small parts the optimal search may pick
// another optimal guess than it scored). Every choice is a fixed function of the position and its
// history, so it depends neither on what this object met before nor on
// threads.
//
// At the start of a large game the scores are those of the rule's openings
// (best_opening.h: each pattern played out by the rule), so the strategy
// takes the rule's opening, shipped with the library for common games; and
// on sets too large to rate every guess it takes the rule's guess.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "strategy_library/game_codes.h"
#include "strategy_library/heuristic_choice.h"
#include "strategy_library/optimal_search.h"
#include "strategy_library/partition_scores.h"
#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library::detail {

class OpeningCache;

struct DeepSettings {
    // Guesses of the rule scored by their subtrees: at the position asked
    // about, then at every position of the subtrees that score them (0:
    // the rule plays those alone).
    // Measured on 5x8 (before the depth rule below): 6 guesses 5.4588, 12
    // 5.4535, 20 5.4500, 30 5.4503; 6 with 2 inside 5.4581. Fewer or more
    // of expected size's best among them did not help either.
    std::array<int32_t, 2> beams = {20, 0};
    // A set is solved exactly when its size times the admissible codes stays
    // at or below this (the work of one level of the optimal search): all of
    // 3x4, parts up to 809 of 4x6, up to 32 of 5x8 (16 of them: 5x8 5.4504).
    int64_t exact_work = int64_t{1} << 20;
    // Workers for the guesses of the first two choices of a game (the rest
    // of a whole-game run shares its parts out among its own workers).
    int32_t threads = 1;
    // Up to this many admissible codes the start of a game is scored like
    // any position; beyond, the rule's opening is taken.
    int32_t scored_start_codes = 1'296;
    // Sets whose size times the admissible codes exceeds this take the
    // rule's own guess: rating every guess there costs more than the look
    // ahead gains (6x9 after its opening).
    int64_t look_ahead_work = int64_t{1} << 32;
};

// What a subtree costs: guesses in total over its secrets, and the most any
// secret needs, counted from the subtree's own first guess.
struct SubtreeCost {
    int64_t total = 0;
    int32_t worst = 0;
};

class DeepSearch {
public:
    // `control` (may be null) stops a choice part way: it then gives -1.
    DeepSearch(const GameCodes& game, const PartWeights& weights, const OpeningCache& openings,
               const WalkControl* control = nullptr, DeepSettings settings = {});
    ~DeepSearch();
    DeepSearch(const DeepSearch&) = delete;
    DeepSearch& operator=(const DeepSearch&) = delete;

    // The guess (rank) for `ranks` (ascending, not empty) reached through
    // `history` (code indexes); -1 when the search gave up.
    int32_t choose(std::span<const int32_t> ranks, std::span<const int32_t> history);

    // The guesses rated, choices made and subtrees played out so far.
    int64_t nodes() const { return nodes_; }

private:
    struct Ranked {
        int32_t rank;
        int64_t badness;
        bool candidate;
    };
    bool small_enough(size_t count) const;
    bool stopping() const { return control_ != nullptr && control_->stopping(); }
    // The choice at a position `level` steps of look-ahead below the one asked about.
    int32_t choose_at(std::span<const int32_t> ranks, std::span<const int32_t> history, size_t level);
    void rank_guesses(std::span<const int32_t> ranks, std::span<const int32_t> history, size_t width,
                      std::vector<Ranked>& beam);
    // The beam's guesses scored on settings_.threads workers, each in full.
    std::vector<SubtreeCost> score_side_by_side(std::span<const int32_t> ranks, const std::vector<int32_t>& path,
                                                const std::vector<Ranked>& beam, size_t level);
    // The guess's total, or a value above `best` as soon as it cannot reach it.
    SubtreeCost score(std::span<const int32_t> ranks, std::vector<int32_t>& history, int32_t rank, int64_t best,
                      size_t level);
    // The part played out with choose_at(level) at every position.
    SubtreeCost part_cost(std::span<const int32_t> part, std::vector<int32_t>& history, size_t level);

    const GameCodes& game_;
    const PartWeights& weights_;
    const OpeningCache& openings_;
    const WalkControl* control_;
    DeepSettings settings_;
    NodeScratch scratch_;
    // Made afresh for every choice: a set solved before may keep the guess
    // found under another history, and which one depends on what came
    // first; fresh, the choice depends on its position alone.
    std::unique_ptr<OptimalSearch> optimal_;
    int64_t nodes_ = 0;
    int32_t depth_budget_ = 0;
};

}  // namespace vorel::strategy_library::detail
