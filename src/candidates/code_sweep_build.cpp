// Build pass by code sweep: a counted pass that visits the codes from
// code_space-1 down to 0 and sets the bit of every admissible one.
//
// The pass is worked block by block (see block_odometer.h): whether a code is
// admissible depends on the tally of positions 1..n-1, which is fixed within a
// block, and on one more occurrence of the colour at position 0. So a block
// yields its q bits at once. The odometer runs from position 2 and keeps masks
// of the colours positions 2..n-1 hold at, or one below, the limit; what
// position 1 adds is then a few register operations per block. The bits are
// gathered per 64-bit word and ORed in (the fill pass has cleared every byte).
// At the end of each call code_digits and colour_tally describe code `cursor`,
// exactly as the step-by-step sweep leaves them.
#include <bit>

#include "candidates/bitset_words.h"
#include "candidates/block_odometer.h"
#include "candidates/candidate_statistics.h"
#include "candidates/setup_passes.h"
#include "engine/engine_state.h"
#include "engine/pass_share.h"
#include "vorel.h"

namespace vorel {

namespace {

// What the repeat limit leaves open, given positions 2..n-1.
struct RepeatWatch : BlockDigits {
    int32_t limit = 0;       // max_repeat
    int32_t over = 0;        // colours held more than `limit` times
    uint32_t room = 0;       // bit c: colour c held fewer than `limit` times
    uint32_t at_limit = 0;   // bit c: held exactly `limit` times
    uint32_t below_one = 0;  // bit c: held exactly `limit` - 1 times

    void move(int32_t position, int32_t from, int32_t to) {
        over -= tally[from] > limit;
        over -= tally[to] > limit;
        shift_digit(position, from, to);
        over += tally[from] > limit;
        over += tally[to] > limit;
        refresh(from);
        refresh(to);
    }

    void refresh(int32_t c) {
        const uint32_t bit = 1u << c;
        const int32_t t = tally[c];
        room = (room & ~bit) | (t < limit ? bit : 0u);
        at_limit = (at_limit & ~bit) | (t == limit ? bit : 0u);
        below_one = (below_one & ~bit) | (t + 1 == limit ? bit : 0u);
    }

    void rescan() {
        over = 0;
        for (int32_t c = 0; c < colours; ++c) {
            over += tally[c] > limit;
            refresh(c);
        }
    }
};

// Walks the blocks downwards; position 1 is held apart from the odometer.
class AdmissibleBlocks {
public:
    AdmissibleBlocks(int32_t block, const ColourDivider& divider) {
        watch_.positions = engine.positions;
        watch_.colours = engine.colours;
        watch_.low_position = 2;
        watch_.limit = engine.max_repeat;
        const int32_t rest = divider.quotient(block);
        second_ = block - rest * engine.colours;
        second_bit_ = engine.positions >= 2 ? 1u << second_ : 0u;
        seek_block(watch_, rest, divider);
    }

    // The colours position 0 may take in the current block. Branch-free: with
    // limits of 1 or 2 whether a block is open changes from block to block.
    uint32_t admissible() const {
        const uint32_t open =
            static_cast<uint32_t>(watch_.over == 0) & static_cast<uint32_t>((watch_.at_limit & second_bit_) == 0);
        return watch_.room & ~(watch_.below_one & second_bit_) & (0u - open);
    }

    // From block b to b - 1 (b > 0).
    void step_down() {
        if (second_ > 0) {
            --second_;
            second_bit_ >>= 1;
            return;
        }
        step_block_down(watch_);
        second_ = watch_.colours - 1;
        second_bit_ = 1u << second_;
    }

private:
    RepeatWatch watch_;        // positions 2..n-1
    int32_t second_ = 0;       // the colour at position 1
    uint32_t second_bit_ = 0;  // as a bit; 0 when the game has no position 1
};

// With a repeat limit of at least the number of positions every code is
// admissible: the range is set a word at a time and its lowest code is lo.
int32_t mark_every_code(int32_t lo, int32_t hi) {
    const int32_t top = (hi - 1) >> 6;
    const int32_t bottom = lo >> 6;
    store_bit_word(top, load_bit_word(top) | word_range_mask(top, lo, hi));
    for (int32_t word = top - 1; word > bottom; --word) store_bit_word(word, ~uint64_t{0});
    if (bottom < top) store_bit_word(bottom, load_bit_word(bottom) | word_range_mask(bottom, lo, hi));
    return lo;
}

// Sets the bits of the admissible codes among lo .. hi-1 (0 <= lo < hi <= code_space)
// and returns the lowest of them, or -1 when there is none.
int32_t mark_admissible(int32_t lo, int32_t hi) {
    if (engine.max_repeat >= engine.positions) return mark_every_code(lo, hi);
    const ColourDivider divider(engine.colours);
    const int32_t q = engine.colours;
    const int32_t top_block = divider.quotient(hi - 1);
    AdmissibleBlocks blocks(top_block, divider);
    int32_t base = top_block * q;  // first code of the block

    int32_t lowest = -1;
    for (int32_t word = (hi - 1) >> 6; word >= lo >> 6; --word) {
        const int32_t first = word * 64;
        uint64_t bits = 0;
        // Every block that reaches into this word; the last one may reach into the next lower word too.
        for (;;) {
            bits |= place_block_bits(blocks.admissible(), base - first);
            if (base <= first) break;
            blocks.step_down();
            base -= q;
        }
        bits &= word_range_mask(word, lo, hi);
        if (bits != 0) {
            store_bit_word(word, load_bit_word(word) | bits);
            lowest = first + std::countr_zero(bits);
        }
        if (base == first && first > 0) {  // the block ends with this word: the next word starts a new one
            blocks.step_down();
            base -= q;
        }
    }
    return lowest;
}

}  // namespace

void build_by_code_sweep(int32_t* status) {
    const PassShare share = take_pass_share(status[VOREL_STATUS_RESULT]);
    if (share.lo < share.hi) {
        const int32_t lowest = mark_admissible(share.lo, share.hi);
        if (lowest >= 0) engine.current_code = lowest;
        end_pass_share(share);
    }
    if (engine.cursor == 0) finish_setup(status);
}

}  // namespace vorel
