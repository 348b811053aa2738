// The engine's whole game state: one statically allocated object, zero at load.
//
// Every subsystem reads and writes it directly; nothing is allocated at run time.
// Positions into arrays (`list_end`, `tie_end`, `code_table`) are kept as
// indexes so that the zero state is meaningful and nothing can dangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/state_capacities.h"

namespace vorel {

struct EngineState {
    // Game parameters, written only by the start call of a new game.
    int32_t positions;
    int32_t colours;
    int32_t max_repeat;
    int32_t last_colour;
    int32_t code_space;
    int32_t bitset_bytes;

    // Mode flags, each 0 or 1.
    int32_t subset_sweep;
    int32_t track_colour_bounds;
    int32_t list_mode;
    int32_t randomize;

    // Results and progress.
    int32_t candidate_count;
    int32_t current_code;
    int32_t cursor;
    int32_t scan_origin;
    // Bytes a bitset-mode move has examined since its step call: a lap that
    // finds nothing ends the move instead of leaving the caller's loop spinning.
    int32_t navigation_lap_bytes;
    // The code last written into status word 1 (a report, a move, a pick, a
    // guess). current_code may stand elsewhere between calls (an unfinished
    // move or pass, a search's best so far); calls that have no code of their
    // own to give hand this one back.
    int32_t code_handed_back;

    // Filter bookkeeping.
    int32_t answer_exact_hits;
    int32_t answer_total_hits;
    int32_t list_length;
    int32_t list_end;  // next free entry of candidate_list
    // 1 once a completed filter pass has recorded every candidate in
    // candidate_list; only then may the engine switch to list mode.
    int32_t list_holds_every_candidate;
    // 1 from a filter start call on, while only that pass's own calls have
    // moved `cursor`: filter_cursor is where its last call left it. Only such
    // a pass may record the list as holding every candidate.
    int32_t filter_pass_intact;
    int32_t filter_cursor;

    // Search bookkeeping.
    int32_t best_worst;
    int32_t best_part_count;
    int32_t best_is_candidate;
    int32_t best_score;
    int32_t best_distance;
    int32_t tie_end;  // next free entry of tie_list
    int32_t tie_count;
    int32_t code_table;  // byte offset of the first record in work_area
    // 1 while work_area holds, from byte lap_columns_offset, the columns the
    // code-space lap copied from its table (lap_columns_table, _count and
    // _record_bytes) and nothing else has written there since. Every call but
    // a continuation of that lap clears it, so the lap may take them up again.
    int32_t lap_columns_loaded;
    int32_t lap_columns_offset;
    int32_t lap_columns_table;
    int32_t lap_columns_count;
    int32_t lap_columns_record_bytes;

    // Knowledge analysis.
    int32_t open_positions;
    int32_t live_colours;
    int32_t repeat_cap;
    int32_t fixed_count[max_colours];
    int32_t position_fixed[max_colours];
    int32_t colour_excluded[max_colours];

    // Statistics of the candidate set.
    int32_t colour_min[max_colours];
    int32_t colour_max[max_colours];
    int32_t cell_counts[max_colours][max_positions];  // [colour][position]
    int32_t fixed_colour[digit_slots];

    // Shared scratch; between the calls of a pass they carry its sweep position.
    int32_t code_digits[digit_slots];
    int32_t colour_tally[max_colours];
    int32_t guess_digits[digit_slots];
    int32_t guess_tally[max_colours];

    // Scratch of the subsystems built on the engine state, as raw bytes so
    // that engine/ needs none of their types (see scratch_as below). All zero
    // is the state they start from.
    alignas(64) uint8_t evaluation_scratch[evaluation_scratch_bytes];
    alignas(64) uint8_t search_scratch[search_scratch_bytes];
    alignas(64) uint8_t filter_scratch[filter_scratch_bytes];
    alignas(64) uint8_t bitset_filter_scratch[bitset_filter_scratch_bytes];

    // Large areas.
    int32_t partition_table[partition_side * partition_side];  // [total][exact]
    alignas(64) uint8_t work_area[work_area_bytes + work_area_slack];
    int32_t candidate_list[candidate_list_capacity];
    int32_t tie_list[tie_list_capacity];
};

// The capacities the largest game needs.
static_assert(int64_t{work_area_bytes} * 8 >= max_code_space, "one bit of work_area per code of the largest game");
static_assert(partition_side > max_positions, "partition rows and columns 0 .. n of every answer");
static_assert(17 * max_positions < partition_side * partition_side, "the vector kernels' cells stay in the table");
static_assert(tie_list_capacity == 500'000, "type 2 keeps the first 500,000 ties, as the public header says");
static_assert(std::is_trivially_copyable_v<EngineState>, "the state is plain data, zero at load");

// Zero-initialised static storage: the state is all zero when the library loads.
extern EngineState engine;

// Puts the whole engine back to the state of a freshly loaded library (only
// the random generator, which belongs to each thread, keeps its state).
void reset_engine_state();

// A subsystem's own record laid over its scratch bytes in the state. The
// record must be plain data whose all-zero bytes are its starting value, so
// that a fresh state (zero bytes) holds a fresh record and copying the state
// copies it.
template <typename Record, size_t kBytes>
inline Record& scratch_as(uint8_t (&storage)[kBytes]) {
    static_assert(sizeof(Record) <= kBytes, "the record outgrows its scratch bytes in state_capacities.h");
    static_assert(alignof(Record) <= 64, "the scratch bytes are aligned to 64");
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>,
                  "scratch records are plain data");
    return *std::launder(reinterpret_cast<Record*>(storage));
}

// The candidate bitset occupies the start of work_area.
inline uint8_t* candidate_bits() { return engine.work_area; }

}  // namespace vorel
