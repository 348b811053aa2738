// Guess patterns, and the evaluation in a caller's scratch: the parts of the
// evaluation (partition_evaluation.h) that use no engine state, shared with
// the strategy library. The engine's own scratch is used in
// partition_evaluation_engine.cpp.
#include <cstring>

#include "engine/state_capacities.h"
#include "evaluation/kernel_choice.h"
#include "evaluation/kernel_scratch.h"
#include "evaluation/partition_evaluation.h"
#include "evaluation/partition_kernels.h"

namespace vorel {

void pattern_from_digits(const int32_t* digits, int32_t positions, int32_t colour_bytes, GuessPattern& guess) {
    std::memset(guess.bytes, 0, sizeof guess.bytes);
    for (int32_t p = 0; p < positions; ++p) {
        const int32_t colour = digits[p];
        guess.bytes[p] = static_cast<uint8_t>(colour);
        if (colour >= 0 && colour < colour_bytes)
            guess.bytes[positions + colour] = static_cast<uint8_t>(guess.bytes[positions + colour] + count_scale);
    }
    guess.positions = positions;
    guess.record_bytes = positions + colour_bytes;
}

void pattern_from_record(const uint8_t* record, int32_t positions, int32_t record_bytes, GuessPattern& guess) {
    std::memset(guess.bytes, 0, sizeof guess.bytes);
    std::memcpy(guess.bytes, record, static_cast<size_t>(record_bytes));
    guess.positions = positions;
    guess.record_bytes = record_bytes;
}

PartitionOutcome evaluate_guess(const GuessPattern& guess, const uint8_t* records, int32_t count, int32_t reject_above,
                                int32_t* partition, KernelScratch& scratch) {
    return evaluate_with_choice(guess, records, count, reject_above, partition, scratch);
}

}  // namespace vorel
