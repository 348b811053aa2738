// The filter in bitset mode: the codes code_space-1 .. 0 are visited in
// descending order, the bits of inconsistent candidates are cleared and the
// survivors are appended to candidate_list (the first 500,000) and counted.
//
// Why it is shaped this way: the pass must cost next to nothing where the set
// is sparse and stay cheap where it is dense. It walks candidate_bits word by
// word (a word, or a run of words, without candidates costs one test) and
// tests the candidates of a word block by block (block_odometer.h): within a
// block of q codes the exact hits and total hits of positions 1..n-1 are fixed,
// and position 0 adds at most one of each, so one mask computation decides all
// q codes. The odometer runs from position 2; what position 1 adds to a block
// is worked out in registers from summaries of positions 2..n-1, so that most
// block steps touch no array. Blocks are reached by steps when near, by a
// division-free seek when far. A call's digits and tally at its end are those of code
// `cursor`, as the step-by-step sweep leaves them, wherever its budget ends.
#include <bit>

#include "candidates/bitset_words.h"
#include "candidates/block_odometer.h"
#include "candidates/filter_pass.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"

namespace vorel {

namespace {

// Further than this many blocks a fresh seek is cheaper than stepping.
constexpr int32_t max_block_steps = 8;

// What positions 2..n-1 contribute to the answer, with what position 1 may add.
struct ConsistencyWatch : BlockDigits {
    int32_t guess_digit[digit_slots] = {};
    int32_t guess_tally[max_colours] = {};
    int32_t exact_rest = 0;  // exact hits of positions 2..n-1
    int32_t total_rest = 0;  // total hits of positions 2..n-1
    uint32_t bonus = 0;      // bit c: one more of colour c adds a total hit
    uint32_t bonus_twice = 0;  // bit c: two more of colour c add two

    void move(int32_t position, int32_t from, int32_t to) {
        exact_rest += (to == guess_digit[position]) - (from == guess_digit[position]);
        shift_digit(position, from, to);
        total_rest -= tally[from] < guess_tally[from];
        total_rest += tally[to] - 1 < guess_tally[to];
        refresh(from);
        refresh(to);
    }

    void refresh(int32_t c) {
        const uint32_t bit = 1u << c;
        bonus = (bonus & ~bit) | (tally[c] < guess_tally[c] ? bit : 0u);
        bonus_twice = (bonus_twice & ~bit) | (tally[c] + 1 < guess_tally[c] ? bit : 0u);
    }

    void rescan() {
        exact_rest = 0;
        for (int32_t p = low_position; p < positions; ++p) exact_rest += digit[p] == guess_digit[p];
        total_rest = 0;
        for (int32_t c = 0; c < colours; ++c) {
            total_rest += tally[c] < guess_tally[c] ? tally[c] : guess_tally[c];
            refresh(c);
        }
    }
};

class BitsetFilter {
public:
    BitsetFilter(const FilterAnswer& answer, SurvivorRecord& record)
        : answer_(answer), record_(record), divider_(answer.colours) {
        watch_.positions = answer.positions;
        watch_.colours = answer.colours;
        watch_.low_position = 2;
        for (int32_t p = 0; p < answer.positions; ++p) watch_.guess_digit[p] = answer.guess_digit[p];
        for (int32_t c = 0; c < answer.colours; ++c) watch_.guess_tally[c] = answer.guess_tally[c];
        full_ = (1u << answer.colours) - 1u;
        guess_first_ = answer.positions > 0 ? 1u << answer.guess_digit[0] : 0u;
        guess_second_ = answer.positions > 1 ? answer.guess_digit[1] : -1;
    }

    // Filters the codes lo .. hi-1 (0 <= lo < hi <= code_space), highest first.
    void run(int32_t lo, int32_t hi) {
        const int32_t top = (hi - 1) >> 6;
        const int32_t bottom = lo >> 6;
        for (int32_t word = top; word >= bottom; --word) {
            if (word < top) word = skip_empty_words(word, bottom);
            const uint64_t bits = load_bit_word(word);
            const uint64_t pending = bits & word_range_mask(word, lo, hi);
            if (pending == 0) continue;
            const uint64_t cleared = filter_word(word, pending);
            if (cleared != 0) store_bit_word(word, bits & ~cleared);
        }
    }

    int32_t lowest_survivor() const { return lowest_; }

private:
    // Words strictly between the partial first and last words lie wholly in the
    // range; runs of them without candidates are passed over four at a time.
    static int32_t skip_empty_words(int32_t word, int32_t bottom) {
        while (word - 3 > bottom &&
               (load_bit_word(word) | load_bit_word(word - 1) | load_bit_word(word - 2) | load_bit_word(word - 3)) == 0)
            word -= 4;
        return word;
    }

    // Tests the candidates `pending` of one word; returns the bits to clear.
    // The blocks from the one of the highest candidate down to the one of the
    // lowest are taken in turn: in a dense word each of them holds candidates.
    uint64_t filter_word(int32_t word, uint64_t pending) {
        const int32_t first = word * 64;
        const int32_t lowest_code = first + std::countr_zero(pending);
        reach_block(block_of(first + 63 - std::countl_zero(pending)));
        uint64_t cleared = 0;
        for (;;) {
            const int32_t offset = base_ - first;
            const uint32_t present = take_block_bits(pending, offset, full_);
            if (present != 0) {
                const uint32_t keep = present & survivors();
                cleared |= place_block_bits(present & ~keep, offset);
                if (keep != 0) record_block(keep);
            }
            if (base_ <= lowest_code) break;
            step_down();
        }
        return cleared;
    }

    // Dense sets go from one block to the next lower one (or stay in a block
    // that reaches into the next word), which needs no division.
    int32_t block_of(int32_t code) const {
        if (block_ >= 0 && code >= base_) return block_;
        if (block_ > 0 && code >= base_ - answer_.colours) return block_ - 1;
        return divider_.quotient(code);
    }

    void reach_block(int32_t block) {
        if (block == block_) return;
        if (block_ < 0 || block_ - block > max_block_steps) {
            seek(block);
        } else {
            while (block_ > block) step_down();
        }
    }

    void seek(int32_t block) {
        const int32_t rest = divider_.quotient(block);  // the digits from position 2 up
        second_ = block - rest * answer_.colours;
        seek_block(watch_, rest, divider_);
        set_block(block);
    }

    // From block b to b - 1 (b > 0): position 1 counts down, and only when it
    // wraps does the odometer of positions 2..n-1 move.
    void step_down() {
        if (second_ > 0) {
            --second_;
        } else {
            step_block_down(watch_);
            second_ = answer_.colours - 1;
        }
        set_block(block_ - 1);
    }

    // What positions 1..n-1 of `block` give, from the summaries of 2..n-1 and
    // the colour at position 1.
    void set_block(int32_t block) {
        block_ = block;
        base_ = block * answer_.colours;
        if (answer_.positions < 2) {  // one position: a single block, nothing above position 0
            exact_high_ = 0;
            total_high_ = 0;
            bonus_ = watch_.bonus;
            return;
        }
        const uint32_t bit = 1u << second_;
        exact_high_ = watch_.exact_rest + (second_ == guess_second_);
        total_high_ = watch_.total_rest + ((watch_.bonus & bit) != 0);
        bonus_ = (watch_.bonus & ~bit) | (watch_.bonus_twice & bit);
    }

    // The colours position 0 may hold for the code to give the answer.
    uint32_t survivors() const {
        uint32_t keep = answer_.exact == exact_high_       ? full_ & ~guess_first_
                        : answer_.exact == exact_high_ + 1 ? guess_first_
                                                           : 0u;
        if (answer_.test_total) {
            keep &= answer_.total == total_high_       ? full_ & ~bonus_
                    : answer_.total == total_high_ + 1 ? bonus_
                                                       : 0u;
        }
        return keep;
    }

    // The survivors of the current block, recorded highest index first while
    // the list has room; past that only counted.
    void record_block(uint32_t keep) {
        if (record_.track_bounds) record_bounds(keep);
        int32_t found = 0;
        if (record_.count >= candidate_list_capacity || record_.list_end >= candidate_list_capacity) {
            for (uint32_t left = keep; left != 0; left &= left - 1, ++found) ++record_.cells[std::countr_zero(left)][0];
        } else {
            int32_t* list = engine.candidate_list;
            for (uint32_t left = keep; left != 0; ++found) {
                const int32_t d = 31 - std::countl_zero(left);
                left &= ~(1u << d);
                ++record_.cells[d][0];
                if (record_.count + found < candidate_list_capacity && record_.list_end < candidate_list_capacity)
                    list[record_.list_end++] = base_ + d;
            }
        }
        record_.count += found;
        if (answer_.positions > 1) record_.cells[second_][1] += found;
        for (int32_t p = 2; p < answer_.positions; ++p) record_.cells[watch_.digit[p]][p] += found;
        lowest_ = base_ + std::countr_zero(keep);
    }

    // A survivor with colour d at position 0 holds tally[c] + (c == d) of colour
    // c, where tally covers positions 1..n-1.
    void record_bounds(uint32_t keep) {
        for (int32_t c = 0; c < answer_.colours; ++c) {
            const int32_t high = watch_.tally[c] + (answer_.positions > 1 && c == second_);
            const bool with_c = keep >> c & 1u;
            const bool without_c = (keep & ~(1u << c)) != 0;
            const int32_t fewest = without_c ? high : high + 1;
            const int32_t most = with_c ? high + 1 : high;
            if (fewest < record_.colour_min[c]) record_.colour_min[c] = fewest;
            if (most > record_.colour_max[c]) record_.colour_max[c] = most;
        }
    }

    const FilterAnswer& answer_;
    SurvivorRecord& record_;
    ColourDivider divider_;
    ConsistencyWatch watch_;    // positions 2..n-1
    uint32_t full_ = 0;         // the q bits of a block
    uint32_t guess_first_ = 0;  // the guess's colour at position 0, as a block bit
    int32_t guess_second_ = -1; // the guess's colour at position 1
    int32_t block_ = -1;        // the current block of q codes, -1 before the first
    int32_t base_ = 0;          // its first code
    int32_t second_ = 0;        // its colour at position 1
    int32_t exact_high_ = 0;    // exact hits of positions 1..n-1 in the block
    int32_t total_high_ = 0;    // total hits of positions 1..n-1 in the block
    uint32_t bonus_ = 0;        // bit c: colour c at position 0 adds a total hit
    int32_t lowest_ = -1;       // the last survivor recorded in this call
};

}  // namespace

bool filter_bitset_run(int32_t budget) {
    int32_t hi = engine.cursor;
    if (hi > engine.code_space) hi = engine.code_space;  // a cursor left by another pass
    if (hi < 0) hi = 0;
    const int32_t lo = budget <= 0 ? hi : (budget < hi ? hi - budget : 0);
    engine.cursor = hi;
    if (lo < hi) {
        FilterAnswer answer;
        answer.load();
        SurvivorRecord record;
        record.load();
        BitsetFilter filter(answer, record);
        filter.run(lo, hi);
        record.store();
        if (filter.lowest_survivor() >= 0) engine.current_code = filter.lowest_survivor();
        engine.cursor = lo;
        split_index(lo, engine.positions, engine.colours, engine.code_digits, engine.colour_tally);
        engine.code_digits[engine.positions] = 0;  // the stop digit, spent on the first step
    }
    return engine.cursor == 0;
}

}  // namespace vorel
