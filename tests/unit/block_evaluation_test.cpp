// The block evaluation of neighbouring codes against the scalar definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/engine_state.h"
#include "evaluation/block_evaluation.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/partition_kernels.h"
#include "support/random_table.h"

namespace vorel {
namespace {

using testing::random_table;

struct Shape {
    int32_t n, q;
};

// A random table of the shape from `table_seed`, then random rests: every
// guess (x, rest), x taken downwards as the lap does, under bounds that keep
// it, reject it by one, or fall at random. The outcome and the kept partition
// must be the scalar kernel's.
void expect_blocks_match_scalar(Shape s, int32_t count, uint32_t table_seed) {
    std::mt19937 rng(table_seed);
    const int32_t record_bytes = s.n + s.q;
    random_table(rng, s.n, s.q, s.q, count, 0);
    const int32_t columns = (record_bytes * count + table_padding_bytes + 63) / 64 * 64;
    load_block_table(engine.work_area, count, s.n, s.q, engine.work_area + columns);
    for (int trial = 0; trial < 3; ++trial) {
        int32_t digits[digit_slots] = {}, rest_counts[max_colours] = {};
        for (int32_t p = 1; p < s.n; ++p) {
            digits[p] = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.q));
            rest_counts[digits[p]] += count_scale;
        }
        set_block_rest(digits, rest_counts);
        const BlockTable& block = evaluation_scratch().block;
        int32_t least_worst = count + 1;
        for (int32_t x = s.q - 1; x >= 0; --x) {
            digits[0] = x;
            GuessPattern guess;
            pattern_from_digits(digits, s.n, s.q, guess);
            int32_t want_cells[256], got_cells[256];
            const int32_t worst = evaluate_guess_scalar(guess, engine.work_area, count, count + 1, want_cells,
                                                        evaluation_scratch().kernel)
                                      .worst;
            least_worst = std::min(least_worst, worst);
            // The worst cases worked out for the whole block, where the processor has them.
            if (block.guess_worst_known) {
                SCOPED_TRACE(::testing::Message() << s.n << "x" << s.q << " count " << count << " x " << x);
                if (block.guess_worst_exact) {
                    EXPECT_EQ(block.guess_worst[x], worst);
                } else {
                    EXPECT_LE(block.guess_worst[x], worst);
                }
            }
            for (const int32_t bound :
                 {count + 1, worst, worst - 1, static_cast<int32_t>(rng() % static_cast<uint32_t>(count + 1))}) {
                SCOPED_TRACE(::testing::Message() << s.n << "x" << s.q << " count " << count << " x " << x << " bound "
                                                  << bound << " worst " << worst);
                const PartitionOutcome want = evaluate_guess_scalar(guess, engine.work_area, count, bound, want_cells,
                                                                    evaluation_scratch().kernel);
                std::fill(std::begin(got_cells), std::end(got_cells), 0x55);
                const PartitionOutcome got = evaluate_block_guess(x, bound, got_cells);
                ASSERT_EQ(got.rejected, want.rejected);
                if (block_guess_rejected(x, bound)) {
                    ASSERT_TRUE(want.rejected);
                }
                if (want.rejected) continue;
                EXPECT_EQ(got.worst, want.worst);
                EXPECT_EQ(got.parts, want.parts);
                for (int32_t r = 0; r <= s.n; ++r)
                    for (int32_t e = 0; e <= s.n; ++e) ASSERT_EQ(got_cells[16 * r + e], want_cells[16 * r + e]);
            }
        }
        // A whole block is passed over only when no guess of it can pass the bound.
        EXPECT_FALSE(block_rejects_every_guess(least_worst));
        if (block.guess_worst_exact) {
            EXPECT_TRUE(block_rejects_every_guess(least_worst - 1));
        }
    }
}

// The sizes cover the ways of counting (one lane group, byte counters,
// partial tables, with and without the bound from the rest cells) and of
// working out the worst cases of a whole block (four, two or one guess to a
// register, the first two lane groups alone).
TEST(BlockEvaluation, MatchesScalarForEveryGuessOfABlock) {
    // One colour (count byte 128 in eight positions), one position (an empty rest), record lengths to 28.
    const Shape shapes[] = {{8, 1}, {8, 2}, {1, 5}, {4, 6}, {5, 8}, {8, 10}, {3, 20}, {8, 20}};
    const int32_t counts[] = {0, 1, 2, 4, 5, 8, 9, 12, 15, 16, 17, 32, 33, 40, 64, 65, 128, 129, 200, 255, 256, 300};
    uint32_t seed = 77;
    for (const Shape& s : shapes)
        for (const int32_t count : counts) expect_blocks_match_scalar(s, count, ++seed);
}

// Scratch counts that one table leaves behind must not reach the next: a
// run of tables of every shape and size, one after another.
TEST(BlockEvaluation, TablesOneAfterAnother) {
    std::mt19937 rng(91);
    const Shape shapes[] = {{4, 6}, {5, 8}, {1, 2}, {4, 2}, {5, 3}, {3, 20}, {8, 1}};
    for (int table = 0; table < 200; ++table) {
        const Shape s = shapes[rng() % std::size(shapes)];
        expect_blocks_match_scalar(s, 17 + static_cast<int32_t>(rng() % 30), rng());
    }
}

// The vector counting of large sets against the partial tables, the plain
// counting: every guess of random blocks under bounds that keep it, reject it
// by one, or reject it early (at one of the checks on the way) or at random.
// The sizes straddle a round of lanes and the points where the byte lanes
// are emptied into their totals. `broken`: records that are no code of the
// game, whose cells fall outside every answer.
void expect_lanes_match_tables(Shape s, int32_t count, uint32_t seed, int32_t broken = 0) {
    std::mt19937 rng(seed);
    const int32_t record_bytes = s.n + s.q;
    random_table(rng, s.n, s.q, s.q, count, 0);
    for (int32_t k = 0; k < broken; ++k) {
        uint8_t* record = engine.work_area + static_cast<int64_t>(rng() % static_cast<uint32_t>(count)) * record_bytes;
        std::fill(record + s.n, record + record_bytes, uint8_t{0});  // exact hits without total hits
    }
    const int32_t columns = (record_bytes * count + table_padding_bytes + 63) / 64 * 64;
    load_block_table(engine.work_area, count, s.n, s.q, engine.work_area + columns);
    for (int trial = 0; trial < 2; ++trial) {
        int32_t digits[digit_slots] = {}, rest_counts[max_colours] = {};
        for (int32_t p = 1; p < s.n; ++p) {
            digits[p] = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.q));
            rest_counts[digits[p]] += count_scale;
        }
        set_block_rest(digits, rest_counts);
        for (int32_t x = s.q - 1; x >= 0; --x) {
            int32_t want_cells[256], got_cells[256];
            const PartitionOutcome full = count_block_guess(x, count + 1, want_cells, BlockCounting::partial_tables);
            for (const int32_t bound : {count + 1, full.worst, full.worst - 1, full.worst / 3,
                                        static_cast<int32_t>(rng() % static_cast<uint32_t>(count + 1))}) {
                const PartitionOutcome want = count_block_guess(x, bound, want_cells, BlockCounting::partial_tables);
                for (const BlockCounting counting : {BlockCounting::lanes, BlockCounting::sse2_lanes}) {
                    SCOPED_TRACE(::testing::Message() << s.n << "x" << s.q << " count " << count << " x " << x
                                                      << " bound " << bound << " lanes " << static_cast<int>(counting));
                    std::fill(std::begin(got_cells), std::end(got_cells), 0x55);
                    const PartitionOutcome got = count_block_guess(x, bound, got_cells, counting);
                    ASSERT_EQ(got.rejected, want.rejected);
                    if (want.rejected) continue;
                    EXPECT_EQ(got.worst, want.worst);
                    EXPECT_EQ(got.parts, want.parts);
                    for (int32_t r = 0; r <= s.n; ++r)
                        for (int32_t e = 0; e <= s.n; ++e) ASSERT_EQ(got_cells[16 * r + e], want_cells[16 * r + e]);
                }
            }
        }
    }
}

TEST(BlockEvaluation, LaneCountingMatchesPartialTables) {
    const Shape shapes[] = {{8, 1}, {1, 5}, {5, 8}, {6, 9}, {8, 10}, {3, 20}, {8, 20}};
    const int32_t counts[] = {256, 300, 1000, 4031, 4100, 8063, 8300};
    uint32_t seed = 501;
    for (const Shape& s : shapes)
        for (const int32_t count : counts) expect_lanes_match_tables(s, count, ++seed);
    // Records that are no code of the game: a few among many, or one in the last records.
    for (const Shape& s : {Shape{5, 8}, Shape{8, 10}})
        for (const int32_t count : {300, 4100}) expect_lanes_match_tables(s, count, ++seed, 3);
}

}  // namespace
}  // namespace vorel
