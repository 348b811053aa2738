// Guess patterns and the one place that picks the evaluation kernel.
#include "evaluation/partition_evaluation.h"

#include <cstring>

#include "engine/limits.h"

#include "evaluation/evaluation_scratch.h"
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

namespace {

// Decided on the first evaluation of a large set and kept in the state, so a
// guess costs one test of the choice, not a question to the processor.
LargeSetKernel pick_large_set_kernel() {
#if defined(VOREL_HAVE_AVX2)
    if (processor_has_avx2()) return LargeSetKernel::avx2;
#endif
#if defined(VOREL_HAVE_SSE2)
    return LargeSetKernel::sse2;
#else
    return LargeSetKernel::portable;
#endif
}

LargeSetKernel large_set_kernel() {
    LargeSetKernel& kernel = evaluation_scratch().large_set_kernel;
    if (kernel == LargeSetKernel::undecided) kernel = pick_large_set_kernel();
    return kernel;
}

}  // namespace

PartitionOutcome evaluate_guess(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                int32_t reject_above, int32_t* partition) {
    if (count <= small_set_records) return evaluate_guess_small(guess, records, count, reject_above, partition);
    switch (large_set_kernel()) {
#if defined(VOREL_HAVE_AVX2)
        case LargeSetKernel::avx2: return evaluate_guess_avx2(guess, records, count, reject_above, partition);
#endif
#if defined(VOREL_HAVE_SSE2)
        case LargeSetKernel::sse2: return evaluate_guess_sse2(guess, records, count, reject_above, partition);
#endif
        default: return evaluate_guess_scalar(guess, records, count, reject_above, partition);
    }
}

}  // namespace vorel
