// The working storage of one partition evaluation, for callers that evaluate
// from several threads at once: each thread passes its own. The engine's own
// calls (evaluate_guess without scratch) share one static instance, as the
// engine runs on one thread at a time.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "evaluation/partial_partition.h"

namespace vorel {

struct EvaluationScratch {
    PartialTables tables;                                    // the vector kernels
    uint32_t counters[partition_side * partition_side] = {};  // the portable kernel
    // The small-set kernel: zero between calls, every call puts back what it raised.
    uint8_t part_sizes[partition_side * partition_side] = {};
};

}  // namespace vorel
