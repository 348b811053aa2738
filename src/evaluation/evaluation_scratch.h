// Everything the partition evaluation keeps between calls, laid over the
// engine state's evaluation scratch, so that the state stays one object.
//
// Only one evaluation runs at a time and each clears what it counts in
// before it starts, so the kernels share their counters.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/limits.h"
#include "evaluation/block_table.h"
#include "evaluation/partial_partition.h"

namespace vorel {

// The kernel for sets above the small-set size, picked on the first
// evaluation (partition_evaluation.cpp); zero until then.
enum class LargeSetKernel : uint8_t { undecided = 0, portable, sse2, avx2 };

struct EvaluationScratch {
    PartialTables partial_tables;  // the vector kernels and the block evaluation's large sets
    uint32_t portable_counters[partition_side * partition_side];
    // Zero between calls: the small-set kernel and the block evaluation's
    // byte counters raise only the cells of the records they count and put
    // them back to zero.
    uint8_t part_sizes[partition_side * partition_side];
    BlockTable block;
    RestHistogram rest_histogram;
    LargeSetKernel large_set_kernel;
};

inline EvaluationScratch& evaluation_scratch() { return scratch_as<EvaluationScratch>(engine.evaluation_scratch); }

}  // namespace vorel
