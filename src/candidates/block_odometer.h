// The high part of the code under a downward sweep.
//
// The codes block * q .. block * q + q - 1 share positions 1 .. n-1 and differ
// only in position 0, so a pass over the code space can treat each such block
// at once: what it knows about positions 1 .. n-1 (their digits, their colour
// tally, and whatever a watcher derives from them) holds for the whole block,
// and position 0 adds a single colour. Stepping from one block to the next
// lower one is an odometer step that starts at position 1; it changes one digit
// on almost every step, so watchers keep their summaries incrementally.
//
// A pass may also hold positions 0 and 1 apart and run the odometer from
// position 2 (low_position = 2): a block of q^2 codes then.
//
// A watcher derives from BlockDigits and provides
//   void move(int32_t position, int32_t from, int32_t to);  // one digit change
//   void rescan();                                          // after a seek
#pragma once

#include <cstdint>

#include "candidates/colour_divider.h"
#include "engine/state_capacities.h"

namespace vorel {

struct BlockDigits {
    int32_t positions = 0;
    int32_t colours = 0;
    int32_t low_position = 1;         // the lowest position the odometer runs on
    int32_t digit[digit_slots] = {};  // entries low_position .. positions-1 used
    int32_t tally[max_colours] = {};  // colour tally of those positions

    // Moves digit `position` from colour `from` to colour `to` in digits and tally.
    void shift_digit(int32_t position, int32_t from, int32_t to) {
        digit[position] = to;
        --tally[from];
        ++tally[to];
    }
};

// Places the watcher on `block` (0 .. code_space / q^low_position - 1) from scratch.
template <class Watch>
void seek_block(Watch& watch, int32_t block, const ColourDivider& divider) {
    const int32_t q = watch.colours;
    for (int32_t c = 0; c < q; ++c) watch.tally[c] = 0;
    for (int32_t p = watch.low_position; p < watch.positions; ++p) {
        const int32_t rest = divider.quotient(block);
        const int32_t d = block - rest * q;
        watch.digit[p] = d;
        ++watch.tally[d];
        block = rest;
    }
    watch.rescan();
}

// From block b to block b - 1; the caller guarantees b > 0. The loop bound only
// keeps a misuse inside the digit array.
template <class Watch>
inline void step_block_down(Watch& watch) {
    const int32_t last = watch.colours - 1;
    for (int32_t p = watch.low_position; p < watch.positions; ++p) {
        const int32_t d = watch.digit[p];
        if (d != 0) {
            watch.move(p, d, d - 1);
            return;
        }
        watch.move(p, 0, last);
    }
}

}  // namespace vorel
