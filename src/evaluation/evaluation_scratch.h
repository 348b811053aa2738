// Everything the partition evaluation keeps between calls, laid over the
// engine state's evaluation scratch, so that the state stays one object.
//
// Only one evaluation runs at a time and each clears what it counts in
// before it starts, so the kernels share their counters.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "evaluation/block_table.h"
#include "evaluation/kernel_scratch.h"

namespace vorel {

struct EvaluationScratch {
    KernelScratch kernel;
    BlockTable block;
    RestHistogram rest_histogram;
};

inline EvaluationScratch& evaluation_scratch() { return scratch_as<EvaluationScratch>(engine.evaluation_scratch); }

}  // namespace vorel
