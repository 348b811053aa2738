// Capacities of the static engine state and the game limits they imply.
#pragma once

#include <cstdint>

#include "vorel.h"

namespace vorel {

inline constexpr int32_t max_positions = VOREL_MAX_POSITIONS;
inline constexpr int32_t max_colours = VOREL_MAX_COLOURS;
inline constexpr int32_t max_code_space = VOREL_MAX_CODE_SPACE;

// One bit per code of the largest code space: 8 positions of 10 colours fill it exactly.
inline constexpr int32_t work_area_bytes = 12'500'000;
// Vector kernels may load a full register past the last record; this slack keeps
// such loads inside the engine's own storage. It is never part of a result.
inline constexpr int32_t work_area_slack = 64;

inline constexpr int32_t candidate_list_capacity = VOREL_LIST_CAPACITY;
inline constexpr int32_t tie_list_capacity = 500'000;

// Rows are total hits, columns exact hits; 16 so that 16 * total + exact is the flat index.
inline constexpr int32_t partition_side = 16;

// The count bytes of code records and the scaled tallies of the searches hold
// this many units per occurrence of a colour: the sum over colours of the
// smaller counts is then the total hits times partition_side, the row offset
// of the answer's cell.
inline constexpr int32_t count_scale = partition_side;

// Per-position arrays hold the positions plus the stop digit of the downward sweep.
inline constexpr int32_t digit_slots = max_positions + 1;

// The scratch that the partition evaluation and the guess searches keep
// between calls. Those subsystems lay out their own records over these bytes
// (evaluation/evaluation_scratch.h, search/search_scratch.h) and check there
// that they fit; the sizes leave room to spare on 32- and 64-bit builds.
inline constexpr int32_t evaluation_scratch_bytes = 17 * 1024;
inline constexpr int32_t search_scratch_bytes = 8 * 1024;
// The list filter's tables per guess (candidates/list_filter_tables.h, which
// checks that those of every game fit): 615,176 bytes for 7 positions of 13 colours.
inline constexpr int32_t filter_scratch_bytes = 616 * 1024;
// The bitset filter's survivor patterns, kept from pass to pass while the
// answer stays the same (candidates/filter_bitset.cpp checks that they fit).
inline constexpr int32_t bitset_filter_scratch_bytes = 112 * 1024;

}  // namespace vorel
