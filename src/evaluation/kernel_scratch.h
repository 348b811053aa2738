// The working storage of the partition kernels. The engine keeps one inside
// its state (evaluation_scratch.h); a caller that evaluates from several
// threads at once gives each thread its own.
//
// Each kernel clears what it counts in before it starts, so one scratch
// serves every kernel, one evaluation at a time.
#pragma once

#include <cstdint>

#include "engine/limits.h"
#include "evaluation/partial_partition.h"

namespace vorel {

struct KernelScratch {
    PartialTables partial_tables;  // the vector kernels and the block evaluation's large sets
    uint32_t portable_counters[partition_side * partition_side];
    // Zero between calls: the small-set kernel and the block evaluation's
    // byte counters raise only the cells of the records they count and put
    // them back to zero.
    uint8_t part_sizes[partition_side * partition_side];
};

}  // namespace vorel
