// The order in which a history's answers are applied when it is replayed
// into a fresh game. The set that is left is the same whatever the order,
// and so is everything the engine hands back about it: the bitset pass
// leaves the survivors in descending order, list passes keep that order, the
// statistics are those of the last pass's survivors (the final set) and the
// current code is the lowest of them. The cost is not the same: the first
// pass visits the whole code space, every later one walks the list the one
// before left. So the answer that leaves the fewest codes goes first, and the
// rest follow from the narrowest to the widest.
//
// How many admissible codes give an answer to a guess depends only on the
// guess's repeat pattern (how often each of its colours occurs), since
// swapping colours or positions maps the admissible codes onto themselves;
// the sizes are counted once per game, over every admissible code where that
// is cheap and over an even sample of them beyond.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game_rules.h"
#include "game_session.h"

namespace vorel::app {

class AnswerPartSizes {
public:
    // Scores at most `score_budget` codes x patterns; beyond, a sample.
    explicit AnswerPartSizes(const GameShape& shape, int64_t score_budget = default_score_budget);

    // Admissible codes (or sampled codes, on large games) that give `turn`'s
    // answer to its guess; 0 for an answer no code gives.
    int64_t size(const Turn& turn) const;
    bool sampled() const { return sampled_; }

    // All 6 x 9 codes fit (11 patterns), larger games are sampled.
    static constexpr int64_t default_score_budget = int64_t{1} << 23;

private:
    int32_t pattern_of(int32_t guess) const;
    void count_code(const int32_t* digits, const int32_t* tally);

    GameShape shape_;
    bool sampled_ = false;
    // Each repeat pattern as its multiplicities, largest first, and the code
    // that stands for it: colour 0 on the first positions, then colour 1...
    std::vector<std::vector<int32_t>> patterns_;
    std::vector<std::vector<int32_t>> pattern_digits_;
    // [pattern][exact][total], (positions + 1)^2 entries per pattern.
    std::vector<int64_t> counts_;
};

// `turns` in the order that keeps the filter passes short: increasing part
// size, ties in history order.
std::vector<Turn> cheapest_filter_order(const AnswerPartSizes& sizes, std::span<const Turn> turns);

}  // namespace vorel::app
