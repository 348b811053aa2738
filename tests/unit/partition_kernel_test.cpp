// Every vector kernel against the scalar definition, on random tables.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/kernel_choice.h"
#include "evaluation/partition_evaluation.h"
#include "evaluation/partition_kernels.h"
#include "search/code_table.h"
#include "support/random_table.h"

namespace vorel {
namespace {

using testing::random_table;

using Kernel = PartitionOutcome (*)(const GuessPattern&, const uint8_t*, int32_t, int32_t, int32_t*, KernelScratch&);

std::vector<Kernel> vector_kernels() {
    std::vector<Kernel> kernels;
    kernels.push_back(evaluate_guess_small);  // only tables of up to small_set_records are given to it
#if defined(VOREL_HAVE_SSE2)
    kernels.push_back(evaluate_guess_sse2);
#endif
#if defined(VOREL_HAVE_AVX2)
    if (processor_has_avx2()) {
        kernels.push_back(evaluate_guess_avx2);
        kernels.push_back(evaluate_guess_avx2_bytes);
    }
#endif
    return kernels;
}

void expect_same(const PartitionOutcome& want, const int32_t* want_cells, const PartitionOutcome& got,
                 const int32_t* got_cells, int32_t n) {
    ASSERT_EQ(got.rejected, want.rejected);
    if (want.rejected) return;
    EXPECT_EQ(got.worst, want.worst);
    EXPECT_EQ(got.parts, want.parts);
    for (int32_t r = 0; r <= n; ++r)
        for (int32_t e = 0; e <= n; ++e) ASSERT_EQ(got_cells[16 * r + e], want_cells[16 * r + e]) << r << " " << e;
}

TEST(PartitionKernels, VectorKernelsMatchScalar) {
    const std::vector<Kernel> kernels = vector_kernels();
    if (kernels.empty()) GTEST_SKIP() << "no vector kernel on this target";
    std::mt19937 rng(2024);
    struct Shape {
        int32_t n, q, m;
    };
    // Record lengths 2 .. 28: one load, two overlapping loads, one or two records per 256-bit register.
    const Shape shapes[] = {{1, 1, 1},   {4, 6, 6},   {4, 6, 4}, {5, 8, 8},   {8, 8, 8}, {6, 9, 9},
                            {8, 10, 10}, {8, 20, 20}, {7, 9, 7}, {3, 13, 13}, {8, 8, 1}};
    // Past 8,064 records the byte-counter kernel sums its byte counters out mid-table.
    const int32_t counts[] = {0, 1, 3, 7, 8, 9, 16, 31, 100, 129, 257, 1000, 8300};
    for (const Shape& s : shapes) {
        for (int32_t count : counts) {
            // At the very end of work_area too, so loads past the last record use the slack.
            const int32_t record_bytes = s.n + s.m;
            for (int32_t offset : {3, work_area_bytes - record_bytes * count}) {
                random_table(rng, s.n, s.q, s.m, count, offset);
                const uint8_t* records = engine.work_area + offset;
                for (int trial = 0; trial < 6; ++trial) {
                    GuessPattern guess;
                    int32_t digits[digit_slots];
                    for (int32_t p = 0; p < s.n; ++p)
                        digits[p] = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.m < s.q ? s.m : s.q));
                    pattern_from_digits(digits, s.n, s.m, guess);
                    int32_t want_cells[256], got_cells[256];
                    const PartitionOutcome free_run = evaluate_guess_scalar(guess, records, count, count + 1,
                                                                            want_cells, evaluation_scratch().kernel);
                    // Bounds: none, the exact worst (kept), one below it (rejected), random.
                    for (int32_t bound : {count + 1, free_run.worst, free_run.worst - 1,
                                          static_cast<int32_t>(rng() % static_cast<uint32_t>(count + 1))}) {
                        const PartitionOutcome want = evaluate_guess_scalar(guess, records, count, bound, want_cells,
                                                                            evaluation_scratch().kernel);
                        for (Kernel kernel : kernels) {
                            if (kernel == evaluate_guess_small && count > small_set_records) continue;
                            std::memset(got_cells, 0x55, sizeof got_cells);
                            SCOPED_TRACE(::testing::Message() << s.n << "x" << s.q << " m" << s.m << " count " << count
                                                              << " bound " << bound << " worst " << want.worst);
                            expect_same(want, want_cells,
                                        kernel(guess, records, count, bound, got_cells, evaluation_scratch().kernel),
                                        got_cells, s.n);
                        }
                    }
                }
            }
        }
    }
}

TEST(PartitionKernels, OneColourInEightPositions) {
    // A candidate holding one colour eight times has the colour byte 128 and
    // counts as 8 total hits against a guess of that colour.
    engine.positions = 8;
    engine.colours = 8;
    uint8_t* records = engine.work_area + 5;
    std::memset(records, 3, 8);
    std::memset(records + 8, 0, 8 + table_padding_bytes);
    records[8 + 3] = 128;
    GuessPattern guess;
    const int32_t digits[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    pattern_from_digits(digits, 8, 8, guess);
    int32_t cells[256];
    const PartitionOutcome scalar = evaluate_guess_scalar(guess, records, 1, 2, cells, evaluation_scratch().kernel);
    EXPECT_EQ(cells[16 * 8 + 8], 1);
    EXPECT_EQ(scalar.worst, 1);
    for (Kernel kernel : vector_kernels()) {
        std::memset(cells, 0, sizeof cells);
        kernel(guess, records, 1, 2, cells, evaluation_scratch().kernel);
        EXPECT_EQ(cells[16 * 8 + 8], 1);
    }
}

// Records that are no codes of the game (as a table overwritten outside the
// protocol leaves them): every vector kernel gives the histogram kernels'
// counts, so that the measured choice of a kernel cannot change a result.
TEST(PartitionKernels, NonCodeRecordsCountAlikeInEveryVectorKernel) {
    const std::vector<Kernel> kernels = vector_kernels();
    if (kernels.size() < 2) GTEST_SKIP() << "one vector kernel at most on this target";
    std::mt19937 rng(99);
    for (int32_t record_bytes : {10, 13, 16, 18, 28}) {
        const int32_t n = record_bytes > 16 ? 8 : 5;
        for (int32_t count : {17, 200, 1000}) {
            uint8_t* records = engine.work_area + 1;
            for (int32_t b = 0; b < record_bytes * count + static_cast<int32_t>(table_padding_bytes); ++b)
                records[b] = b < record_bytes * count ? static_cast<uint8_t>(rng() % 3 == 0 ? rng() : rng() % 4) : 0;
            GuessPattern guess;
            pattern_from_record(records + record_bytes * 3, n, record_bytes, guess);
            int32_t want_cells[256], got_cells[256];
            for (int32_t bound : {count + 1, count / 4}) {
                const PartitionOutcome want =
                    kernels[1](guess, records, count, bound, want_cells, evaluation_scratch().kernel);
                for (size_t k = 2; k < kernels.size(); ++k) {
                    SCOPED_TRACE(::testing::Message() << "L" << record_bytes << " count " << count << " kernel " << k);
                    expect_same(want, want_cells,
                                kernels[k](guess, records, count, bound, got_cells, evaluation_scratch().kernel),
                                got_cells, n);
                }
            }
        }
    }
}

// The dispatch: whatever kernel it measures fastest for a size class and
// record length, the engine's evaluation gives the scalar definition's
// outcome, and the choice is kept.
TEST(PartitionKernels, MeasuredDispatchGivesTheDefinitionsCounts) {
    std::mt19937 rng(5);
    std::memset(evaluation_scratch().kernel.large_set_kernel, 0, sizeof evaluation_scratch().kernel.large_set_kernel);
    struct Shape {
        int32_t n, q;
    };
    for (const Shape s : {Shape{4, 6}, Shape{5, 8}, Shape{8, 10}, Shape{8, 20}}) {
        for (int32_t count : {17, 70, 300, 5000}) {
            random_table(rng, s.n, s.q, s.q, count, 0);
            const uint8_t* records = engine.work_area;
            for (int trial = 0; trial < 3; ++trial) {
                GuessPattern guess;
                pattern_from_record(records + (s.n + s.q) * static_cast<int32_t>(rng() % static_cast<uint32_t>(count)),
                                    s.n, s.n + s.q, guess);
                int32_t want_cells[256], got_cells[256];
                const int32_t bound =
                    trial == 0 ? count + 1 : static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
                const PartitionOutcome want =
                    evaluate_guess_scalar(guess, records, count, bound, want_cells, evaluation_scratch().kernel);
                SCOPED_TRACE(::testing::Message() << s.n << "x" << s.q << " count " << count << " bound " << bound);
                expect_same(want, want_cells, evaluate_guess(guess, records, count, bound, got_cells), got_cells, s.n);
            }
            EXPECT_NE(evaluation_scratch().kernel.large_set_kernel[size_class(count)][s.n + s.q], 0);
        }
    }
}

}  // namespace
}  // namespace vorel
