// Guesses against the whole admissible code space.
//
// While every admissible code is still a candidate (the first guess of a
// game), renaming colours or reordering positions maps the candidates onto
// themselves and keeps every answer. A guess's partition then depends only
// on its repeat pattern: how many of its colours occur once, twice, and so
// on. The code-space lap evaluates the first code of each pattern it meets
// and takes that outcome for the others; every admissible code is a
// candidate, so each is one. A guess rejected there stays rejected for the
// others, as the rejection bound only falls during a lap.
#pragma once

#include <cstdint>

#include "evaluation/partition_evaluation.h"

namespace vorel {

class RepeatPatternOutcomes {
public:
    // Starts a lap: active when the set holds every admissible code.
    void start(bool every_code_a_candidate);
    bool active() const { return active_; }

    // The pattern of a code from its colour tally (`unit` per occurrence).
    static uint32_t pattern_of(const int32_t* tally, int32_t colours, int32_t unit);

    // The outcome kept for a pattern, or nullptr when none is kept yet.
    const PartitionOutcome* find(uint32_t pattern) const;
    void keep(uint32_t pattern, const PartitionOutcome& outcome);

private:
    struct Entry {
        uint32_t pattern;
        PartitionOutcome outcome;
    };
    // The partitions of 8, the most positions, number 22.
    static constexpr int32_t capacity = 32;
    // All zero is a lap with nothing kept (the engine state holds one, search_scratch.h).
    bool active_;
    int32_t kept_;
    Entry entries_[capacity];
};

}  // namespace vorel
