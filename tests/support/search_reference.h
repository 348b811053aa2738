// Plain re-statements of the type 2 and type 3 rules for the tests: every
// guess scored against every candidate by code indexes, no table, no early
// rejection (a rejected guess could never be taken, so results agree).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"
#include "engine/random_choice.h"

namespace vorel::testing {

struct Rating {
    int32_t worst = 0, parts = 0, is_candidate = 0;
};

// Candidates in table order: list order in list mode, descending index otherwise.
inline std::vector<int32_t> candidates_in_table_order() {
    std::vector<int32_t> codes;
    if (engine.list_mode != 0) return {engine.candidate_list, engine.candidate_list + engine.candidate_count};
    for (int32_t index = engine.code_space - 1; index >= 0; --index)
        if (bit_test(index)) codes.push_back(index);
    return codes;
}

inline Rating rate(int32_t guess, const std::vector<int32_t>& candidates) {
    std::map<std::pair<int32_t, int32_t>, int32_t> parts;
    Rating rating;
    for (int32_t code : candidates) {
        const Answer a = score_indexes(guess, code, engine.positions, engine.colours);
        const int32_t size = ++parts[{a.total, a.exact}];
        rating.worst = size > rating.worst ? size : rating.worst;
        if (code == guess) rating.is_candidate = 1;
    }
    rating.parts = static_cast<int32_t>(parts.size());
    return rating;
}

inline int32_t reference_score(int32_t code) {
    int32_t digits[digit_slots], tally[max_colours];
    split_index(code, engine.positions, engine.colours, digits, tally);
    int32_t score = 0;
    for (int32_t p = 0; p < engine.positions; ++p) score += engine.cell_counts[digits[p]][p];
    return score;
}

struct Type2Result {
    std::vector<int32_t> ties;  // code indexes, in scan order
    int32_t chosen = -1;
};

// Makes the draw itself when `randomize` is set, like the engine at completion.
inline Type2Result reference_type2() {
    const std::vector<int32_t> candidates = candidates_in_table_order();
    Type2Result result;
    int32_t best_worst = engine.candidate_count + 1, best_parts = 0, best_score = 0;
    for (int32_t guess : candidates) {
        const Rating r = rate(guess, candidates);
        const int32_t score = reference_score(guess);
        if (r.worst > best_worst) continue;
        if (r.worst == best_worst && r.parts < best_parts) continue;
        if (r.worst == best_worst && r.parts == best_parts && score < best_score) continue;
        if (r.worst < best_worst || r.parts > best_parts || score > best_score) result.ties.clear();
        best_worst = r.worst;
        best_parts = r.parts;
        best_score = score;
        result.ties.push_back(guess);
    }
    if (result.ties.empty()) return result;
    result.chosen = engine.randomize != 0 ? result.ties[static_cast<size_t>(random_below(static_cast<int32_t>(result.ties.size())))]
                                          : result.ties.back();
    return result;
}

// The lap from `origin`; returns -1 when no code was taken.
inline int32_t reference_type3(int32_t origin) {
    const std::vector<int32_t> candidates = candidates_in_table_order();
    int32_t best_worst = engine.candidate_count + 1, best_parts = 0, best_flag = 0, chosen = -1;
    int32_t code = origin;
    for (int32_t step = 0; step < engine.code_space; ++step) {
        code = code == 0 ? engine.code_space - 1 : code - 1;
        int32_t digits[digit_slots], tally[max_colours];
        split_index(code, engine.positions, engine.colours, digits, tally);
        bool admissible = true;
        for (int32_t c = 0; c < engine.colours; ++c) admissible = admissible && tally[c] <= engine.max_repeat;
        if (!admissible) continue;
        const Rating r = rate(code, candidates);
        const bool take = r.worst < best_worst ||
                          (r.worst == best_worst &&
                           (r.is_candidate > best_flag || (r.is_candidate == best_flag && r.parts >= best_parts)));
        if (!take) continue;
        best_worst = r.worst;
        best_parts = r.parts;
        best_flag = r.is_candidate;
        chosen = code;
    }
    return chosen;
}

}  // namespace vorel::testing
