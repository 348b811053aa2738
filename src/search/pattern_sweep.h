// The type 1 evaluation: a pattern against the candidate set itself, without
// a code table. Bitset mode sweeps candidate_bits downward a row of q codes at
// a time; list mode (whose bitset is stale) walks candidate_list. Both give
// the same partition for the same candidates.
#pragma once

#include <cstdint>

#include "evaluation/partition_evaluation.h"
#include "search/canonical_pattern.h"

namespace vorel {

// Counts the answers in partition[16 x total + exact] (rows and columns 0 .. n
// written); the guess is rejected when a part exceeds `reject_above`, and the
// sweep then stops soon after.
PartitionOutcome evaluate_pattern_by_sweep(const CanonicalPattern& pattern, int32_t reject_above, int32_t* partition);

}  // namespace vorel
