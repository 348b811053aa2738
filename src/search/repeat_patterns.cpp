/*
 * A small linear store keyed by packed repeat pattern: start() empties it by resetting the count,
 * keep() appends without looking for duplicates, and find() returns the earliest match.
 */
#include "search/repeat_patterns.h"

#include "engine/state_capacities.h"

namespace vorel {

void RepeatPatternOutcomes::start(bool every_code_a_candidate) {
    active_ = every_code_a_candidate;
    kept_ = 0;
}

uint32_t RepeatPatternOutcomes::pattern_of(const int32_t* tally, int32_t colours, int32_t unit) {
    // Four bits per multiplicity 1 .. 8: how many colours occur that often.
    uint32_t pattern = 0;
    for (int32_t c = 0; c < colours; ++c) {
        const int32_t times = tally[c] / unit;
        // A tally of 2, 1 and 1 units adds 1 << 4 once and 1 << 0 twice, giving 0x12.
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
    // A full store drops the outcome, so find() goes on returning nullptr for that pattern.
    if (kept_ < capacity) entries_[kept_++] = {pattern, outcome};
}

}  // namespace vorel
