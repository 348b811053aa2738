// Partition evaluation for the codes of one block: codes that differ
// only at position 0, as the code-space lap visits them one after another.
//
// Against one candidate, the guess (x, rest) gives the answer of the rest
// alone (positions 1 .. n-1, with their colour counts), plus
//   one exact hit when the candidate holds x at position 0, and
//   one total hit when the candidate holds colour x more often than the rest,
// since min(r, g + 1) = min(r, g) + [r > g]. So the rest's cells are worked
// out once per block, and each guess of the block costs two comparisons per
// candidate before its parts are counted. The table is copied into columns
// (one byte per candidate for each record byte), so that a vector register
// takes 16 candidates at once.
//
// Cells are kept in the mirrored form of the vector kernels, 16 x total +
// (n - exact) (partition_kernels.h), so that large sets can count them in the
// same partial tables.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/block_table.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/partition_evaluation.h"

namespace vorel {

// Bytes the columns of `count` records of `record_bytes` bytes take.
int64_t block_table_bytes(int32_t count, int32_t record_bytes);

// Copies the records of a code table into columns in `area`, which must hold
// block_table_bytes and be 16-byte aligned. The columns stay in use
// until the next load.
void load_block_table(const uint8_t* records, int32_t count, int32_t positions, int32_t colours, uint8_t* area);

// Takes up columns that an earlier load of the same table left in `area` and
// that nothing has written since, as a load would (without the copy).
void attach_block_table(int32_t count, int32_t positions, int32_t colours, uint8_t* area);

// Works out every candidate's cell against the rest of the guess: `digits`
// 1 .. n-1 and `rest_counts` (16 x count of each colour over those positions).
void set_block_rest(const int32_t* digits, const int32_t* rest_counts);

// The outcome of guess (x, rest), as evaluate_guess gives it, with the
// partition left in `partition` when the guess is not rejected.
PartitionOutcome evaluate_block_guess(int32_t x, int32_t reject_above, int32_t* partition);

// True when evaluate_block_guess(x, reject_above, ...) is known to reject
// without counting: on the smallest sets the worst case of every guess of
// the block is worked out with its rest, and the lap asks here first, since
// the call would cost more than the answer.
// ... and every guess of the block is.
inline bool block_rejects_every_guess(int32_t reject_above) {
    const BlockTable& b = evaluation_scratch().block;
    return b.guess_worst_known && b.least_guess_worst > reject_above;
}
inline bool block_guess_rejected(int32_t x, int32_t reject_above) {
    const BlockTable& b = evaluation_scratch().block;
    return b.guess_worst_known && static_cast<uint32_t>(x) < static_cast<uint32_t>(max_colours) &&
           b.guess_worst[x] > reject_above;
}

// The counting of larger sets alone, without the shortcuts before it: in the
// widest vector lanes the processor has (as evaluate_block_guess counts), in
// SSE2 lanes, or in the plain partial tables the lanes are held to. Builds
// without vector paths count in the partial tables every time.
enum class BlockCounting : uint8_t { lanes, sse2_lanes, partial_tables };
PartitionOutcome count_block_guess(int32_t x, int32_t reject_above, int32_t* partition, BlockCounting counting);

}  // namespace vorel
