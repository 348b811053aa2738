#include "search/repeat_patterns.h"

#include "engine/limits.h"

namespace vorel {

int64_t admissible_codes(int32_t positions, int32_t colours, int32_t max_repeat) {
    if (positions < 0 || positions > max_positions) return 0;
    // ways[j]: arrangements of j of the positions over the colours so far;
    // each new colour takes t of the positions (at most the limit), C(j, t) ways.
    int64_t binomial[max_positions + 1][max_positions + 1] = {};
    for (int32_t j = 0; j <= positions; ++j) {
        binomial[j][0] = 1;
        for (int32_t t = 1; t <= j; ++t) binomial[j][t] = binomial[j - 1][t - 1] + (t < j ? binomial[j - 1][t] : 0);
    }
    int64_t ways[max_positions + 1] = {1};
    for (int32_t c = 0; c < colours; ++c)
        for (int32_t j = positions; j >= 1; --j) {
            int64_t sum = 0;
            for (int32_t t = 0; t <= j && t <= max_repeat; ++t) sum += ways[j - t] * binomial[j][t];
            ways[j] = sum;
        }
    return ways[positions];
}

void RepeatPatternOutcomes::start(bool every_code_a_candidate) {
    active_ = every_code_a_candidate;
    kept_ = 0;
}

uint32_t RepeatPatternOutcomes::pattern_of(const int32_t* tally, int32_t colours, int32_t unit) {
    // Four bits per multiplicity 1 .. 8: how many colours occur that often.
    uint32_t pattern = 0;
    for (int32_t c = 0; c < colours; ++c) {
        const int32_t times = tally[c] / unit;
        if (times >= 1 && times <= max_positions) pattern += 1u << (4 * (times - 1));
    }
    return pattern;
}

const PartitionOutcome* RepeatPatternOutcomes::find(uint32_t pattern) const {
    for (int32_t i = 0; i < kept_; ++i)
        if (entries_[i].pattern == pattern) return &entries_[i].outcome;
    return nullptr;
}

void RepeatPatternOutcomes::keep(uint32_t pattern, const PartitionOutcome& outcome) {
    if (kept_ < capacity) entries_[kept_++] = {pattern, outcome};
}

}  // namespace vorel
