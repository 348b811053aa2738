// The start call and the fill pass of a new game, and the dispatch of tav1.
#include <cstring>

#include "candidates/candidate_calls.h"
#include "candidates/setup_passes.h"
#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "engine/game_validity.h"
#include "vorel.h"

namespace vorel {

namespace {

// Ones in exactly the bits of the last byte that stand for codes.
uint8_t last_byte_of_full_set() {
    const int32_t valid = engine.code_space - 8 * (engine.bitset_bytes - 1);  // 1 .. 8
    return static_cast<uint8_t>((1u << valid) - 1u);
}

void store_empty_game() {
    engine.positions = 0;
    engine.max_repeat = 0;
    engine.colours = 0;
    engine.last_colour = 0;
    engine.code_space = 0;
    engine.bitset_bytes = 0;
    engine.cursor = 0;
    // Nothing of an older game may be taken for this one's candidates.
    engine.candidate_count = 0;
}

}  // namespace

void start_game(int32_t setup_flags, int32_t positions, int32_t max_repeat, int32_t colours) {
    engine.list_mode = 0;
    engine.list_holds_every_candidate = 0;
    engine.filter_pass_intact = 0;
    engine.subset_sweep = setup_flags & VOREL_SETUP_SUBSET_SWEEP ? 1 : 0;
    engine.track_colour_bounds = setup_flags & VOREL_SETUP_TRACK_COLOUR_BOUNDS ? 1 : 0;
    if (!game_within_limits(positions, max_repeat, colours)) {
        store_empty_game();
        return;
    }
    const int32_t space = bounded_code_space(positions, colours);
    engine.positions = positions;
    engine.max_repeat = max_repeat;
    engine.colours = colours;
    engine.last_colour = colours - 1;
    engine.code_space = space;
    engine.bitset_bytes = (space + 7) / 8;
    engine.cursor = engine.bitset_bytes;
    if (engine.subset_sweep) {
        // The fill pass writes 255 below the last byte; this one has bits past the code space.
        candidate_bits()[engine.bitset_bytes - 1] = last_byte_of_full_set();
        engine.cursor = engine.bitset_bytes - 1;
    }
}

void fill_pass(int32_t* status) {
    const int32_t budget = status[VOREL_STATUS_RESULT];
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    // A fill call out of order (during a build pass) finds a cursor of another
    // meaning; bounded by the bytes this method fills, it refills from the top.
    const int32_t fill_bytes =
        engine.subset_sweep && engine.bitset_bytes > 0 ? engine.bitset_bytes - 1 : engine.bitset_bytes;
    int32_t left = engine.cursor;
    if (left < 0 || left > fill_bytes) left = fill_bytes;
    const int32_t units = budget <= 0 ? 0 : (budget < left ? budget : left);
    left -= units;
    std::memset(candidate_bits() + left, engine.subset_sweep ? 0xFF : 0x00, static_cast<size_t>(units));
    engine.cursor = left;
    if (left > 0) return;

    if (engine.subset_sweep) {
        // Also restores the last byte should an out-of-order call have touched it.
        if (engine.bitset_bytes > 0) candidate_bits()[engine.bitset_bytes - 1] = last_byte_of_full_set();
        engine.cursor = (1 << engine.positions) - 1;
    } else {
        sweep_start(engine.code_digits, engine.colour_tally, engine.cursor);
    }
    status[VOREL_STATUS_RESULT] = 0;
}

void setup_call(int32_t* status, int32_t a, int32_t b, int32_t c) {
    if (a >= 1) {
        start_game(status[VOREL_STATUS_RESULT], a, b, c);
    } else if (a == VOREL_SETUP_FILL) {
        fill_pass(status);
    } else if (engine.subset_sweep) {
        build_by_subset_sweep(status);
    } else {
        build_by_code_sweep(status);
    }
}

}  // namespace vorel
