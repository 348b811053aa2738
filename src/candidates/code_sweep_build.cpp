// Build pass by code sweep: a counted pass that visits the codes from
// code_space-1 down to 0 and sets the bit of every admissible one.
//
// The pass is worked block by block (see block_odometer.h): whether a code is
// admissible depends on the tally of positions 1..n-1, which is fixed within a
// block, and on one more occurrence of the colour at position 0. So a block
// yields its q bits at once, and the admissible colours for position 0 are kept
// as a mask that each odometer step updates in O(1). The bits are gathered per
// 64-bit word and ORed in (the fill pass has cleared every byte). At the end of
// each call code_digits and colour_tally describe code `cursor`, exactly as
// the step-by-step sweep leaves them.
#include <bit>

#include "candidates/bitset_words.h"
#include "candidates/block_odometer.h"
#include "candidates/candidate_statistics.h"
#include "candidates/setup_passes.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "vorel.h"

namespace vorel {

namespace {

// Which colours position 0 may take in the current block.
struct RepeatWatch : BlockDigits {
    int32_t limit = 0;   // max_repeat
    int32_t over = 0;    // colours held more than `limit` times by positions 1..n-1
    uint32_t room = 0;   // bit c: colour c held fewer than `limit` times there

    void move(int32_t position, int32_t from, int32_t to) {
        shift_digit(position, from, to);
        const int32_t left = tally[from];
        over -= left == limit;
        room |= static_cast<uint32_t>(left < limit) << from;
        const int32_t now = tally[to];
        over += now - 1 == limit;
        room &= ~(static_cast<uint32_t>(now >= limit) << to);
    }

    void rescan() {
        over = 0;
        room = 0;
        for (int32_t c = 0; c < colours; ++c) {
            over += tally[c] > limit;
            room |= static_cast<uint32_t>(tally[c] < limit) << c;
        }
    }

    uint32_t admissible() const { return over == 0 ? room : 0; }
};

// Sets the bits of the admissible codes among lo .. hi-1 (0 <= lo < hi <= code_space)
// and returns the lowest of them, or -1 when there is none.
int32_t mark_admissible(int32_t lo, int32_t hi) {
    const ColourDivider divider(engine.colours);
    const int32_t q = engine.colours;
    RepeatWatch watch;
    watch.positions = engine.positions;
    watch.colours = q;
    watch.limit = engine.max_repeat;
    int32_t block = divider.quotient(hi - 1);
    seek_block(watch, block, divider);
    int32_t base = block * q;  // first code of the block

    int32_t lowest = -1;
    for (int32_t word = (hi - 1) >> 6; word >= lo >> 6; --word) {
        const int32_t first = word * 64;
        uint64_t bits = 0;
        // Every block that reaches into this word; the last one may reach into the next lower word too.
        for (;;) {
            bits |= place_block_bits(watch.admissible(), base - first);
            if (base <= first) break;
            step_block_down(watch);
            base -= q;
        }
        bits &= word_range_mask(word, lo, hi);
        if (bits != 0) {
            store_bit_word(word, load_bit_word(word) | bits);
            lowest = first + std::countr_zero(bits);
        }
        if (base == first && first > 0) {  // the block ends with this word: the next word starts a new one
            step_block_down(watch);
            base -= q;
        }
    }
    return lowest;
}

}  // namespace

void build_by_code_sweep(int32_t* status) {
    const int32_t budget = status[VOREL_STATUS_RESULT];
    int32_t hi = engine.cursor;
    if (hi > engine.code_space) hi = engine.code_space;  // a cursor left by another pass
    if (hi < 0) hi = 0;
    const int32_t lo = budget <= 0 ? hi : (budget < hi ? hi - budget : 0);
    engine.cursor = hi;
    if (lo < hi) {
        const int32_t lowest = mark_admissible(lo, hi);
        if (lowest >= 0) engine.current_code = lowest;
        engine.cursor = lo;
        split_index(lo, engine.positions, engine.colours, engine.code_digits, engine.colour_tally);
        engine.code_digits[engine.positions] = 0;  // the stop digit, spent on the first step
    }
    if (engine.cursor == 0) finish_setup(status);
}

}  // namespace vorel
