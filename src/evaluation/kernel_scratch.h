// The working storage of the partition kernels. The engine keeps one inside
// its state (evaluation_scratch.h); a caller that evaluates from several
// threads at once gives each thread its own.
//
// Each kernel clears what it counts in before it starts, so one scratch
// serves every kernel, one evaluation at a time.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/partial_partition.h"

namespace vorel {

// The answers of an n-position game: (total, exact) with exact <= total <= n,
// (n + 1)(n + 2) / 2 of them, 45 for eight positions.
inline constexpr int32_t max_answers = (max_positions + 1) * (max_positions + 2) / 2;

// The byte-counter kernel's counters: per answer, one 32-lane register of
// byte counts and the total of the counts already summed out of it.
struct ByteCounters {
    alignas(32) uint8_t lanes[max_answers][32];
    uint32_t totals[max_answers];
};

// Table sizes the kernel choice tells apart: below 64, 256, 1,024, 4,096 records and beyond.
inline constexpr int32_t kernel_size_classes = 5;

struct KernelScratch {
    union {
        PartialTables partial_tables;  // the histogram kernels and the block evaluation's large sets
        ByteCounters byte_counters;    // the byte-counter kernel
    };
    uint32_t portable_counters[partition_side * partition_side];
    // Zero between calls: the small-set kernel and the block evaluation's
    // byte counters raise only the cells of the records they count and put
    // them back to zero.
    uint8_t part_sizes[partition_side * partition_side];
    // The large-set kernel measured fastest for each table size class and
    // record length (at most 28 bytes; the index is taken modulo 32); 0
    // until a table of that class and length is evaluated (kernel_choice.h).
    uint8_t large_set_kernel[kernel_size_classes][32];
};

}  // namespace vorel
