// What the block evaluation keeps between its calls (block_evaluation.h):
// the code table copied into columns, and the histogram of the rest cells.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

// Candidates per lane group: one 16-byte register holds a byte of each.
inline constexpr int32_t block_lane_count = 16;

struct BlockTable {
    // column(b)[i]: byte b of record i (n digits, then 16 x each colour's
    // count); column(n + m): the mirrored cell of record i against the rest.
    uint8_t* area;
    int32_t stride;  // bytes per column: the record count rounded up to whole lane groups
    int32_t count;
    int32_t positions;
    int32_t colours;
    // 16 x how often each colour occurs in the rest of the guess.
    uint8_t rest_count[max_colours];
    // The rest's digits (positions 1 .. n-1; entry 0 unused) and the colours
    // it holds, for working out the rest cells group by group.
    int32_t rest_digit[max_positions];
    uint8_t held_colour[max_colours];
    int32_t held_count;
    // Lane groups whose rest cells are worked out for the current rest: the
    // cells are made as the counting reaches them, since most guesses of a
    // large set are rejected long before its last record.
    int32_t rest_groups_ready;
    // A lower bound on the worst case of every guess of the block, from the
    // records that share a rest cell (block_evaluation.cpp); 0 where none is worked out.
    int32_t block_least_worst;
    // Where the processor counts every guess of the block at once
    // (block_evaluation.cpp): for each colour x of the game, the worst case
    // of guess (x, rest) on the first two lane groups, which is the guess's
    // own on sets that small (guess_worst_exact) and a lower bound on it
    // otherwise.
    bool guess_worst_known;
    bool guess_worst_exact;
    uint8_t guess_worst[max_colours];
    int32_t least_guess_worst;  // the smallest of them

    uint8_t* column(int32_t b) const { return area + static_cast<int64_t>(stride) * b; }
    uint8_t* rest_cell() const { return column(positions + colours); }
    int32_t groups() const { return stride / block_lane_count; }
};

// The records of each rest cell, for the lower bound on a guess's worst case
// (block_evaluation.cpp). Indexed by the cell itself, with the colour at
// position 0 as the row, so that a guess's bound reads the counts of every
// cell up to the largest in a few registers. Sets of at most
// rest_histogram_records records: the byte counts cannot overflow.
inline constexpr int32_t rest_histogram_records = 255;
struct RestHistogram {
    bool ready;                        // for the current rest
    int32_t width;                     // counts in use: past the largest rest cell met, in whole lane groups
    int32_t colours;                   // of the table the histogram was made for
    alignas(16) uint8_t records[256];  // records per rest cell
    // ... of which hold colour c at position 0; the last row takes the
    // records whose first digit is no colour of the game (outside the protocol).
    alignas(16) uint8_t by_first_digit[max_colours + 1][256];
};

}  // namespace vorel
