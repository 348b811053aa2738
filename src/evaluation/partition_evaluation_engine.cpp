// The engine's evaluation (partition_evaluation.h), in the engine state's
// scratch, with the kernel choice kept there (kernel_choice.h). The only part
// of the evaluation that uses engine state; the rest is shared with the
// strategy library (partition_evaluation_shared.cpp).
#include "evaluation/partition_evaluation.h"

#include "evaluation/evaluation_scratch.h"
#include "evaluation/kernel_choice.h"

namespace vorel {

PartitionOutcome evaluate_guess(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                int32_t* partition) {
    return evaluate_with_choice(guess, records, count, reject_above, partition, evaluation_scratch().kernel);
}

}  // namespace vorel
