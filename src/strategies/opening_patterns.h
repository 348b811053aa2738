// The opening colour patterns: for each state of knowledge (live colours, open
// positions, repeat cap) a stored pattern of relative colours to lay over the
// open positions, packed into one byte.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

// Marks a combination that no consistent candidate set produces.
inline constexpr uint8_t no_pattern = 0xFF;

// 20 blocks (live colours 1..20) of 8 rows (open positions 1..8) of 8 bytes
// (repeat cap 1..8): the byte for (l, o, r) is at (l-1)*64 + (o-1)*8 + (r-1).
inline constexpr int32_t pattern_row_bytes = max_positions;
inline constexpr int32_t pattern_block_bytes = max_positions * pattern_row_bytes;
inline constexpr int32_t opening_pattern_bytes = max_colours * pattern_block_bytes;
extern const uint8_t opening_patterns[opening_pattern_bytes];

// The pattern byte for the triple; no_pattern for any triple outside the table,
// so that odd analysis values can never index outside it.
uint8_t pattern_byte(int32_t live_colours, int32_t open_positions, int32_t repeat_cap);

// Decodes a pattern byte into `slot_count` slots (at most max_positions are
// written): the last slot holds relative colour 0, and set bit j marks a change
// of colour between slot count-1-j and slot count-2-j, so relative colours grow
// towards slot 0 and the slots of one colour are adjacent. Only bits 0 to
// count-2 are read.
void decode_pattern(uint8_t byte, int32_t slot_count, int32_t* slots);

}  // namespace vorel
