// The engine's evaluation: the one place that picks its kernel, in its own scratch.
#include "evaluation/partition_evaluation.h"

#include "evaluation/evaluation_scratch.h"
#include "evaluation/partition_kernels.h"

namespace vorel {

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
    KernelScratch& scratch = evaluation_scratch().kernel;
    if (count <= small_set_records) return evaluate_guess_small(guess, records, count, reject_above, partition, scratch);
    switch (large_set_kernel()) {
#if defined(VOREL_HAVE_AVX2)
        case LargeSetKernel::avx2: return evaluate_guess_avx2(guess, records, count, reject_above, partition, scratch);
#endif
#if defined(VOREL_HAVE_SSE2)
        case LargeSetKernel::sse2: return evaluate_guess_sse2(guess, records, count, reject_above, partition, scratch);
#endif
        default: return evaluate_guess_scalar(guess, records, count, reject_above, partition, scratch);
    }
}

}  // namespace vorel
