// The filter in bitset mode: the codes code_space-1 .. 0 are visited in
// descending order, the bits of inconsistent candidates are cleared and the
// survivors are appended to candidate_list (the first 500,000) and counted.
//
// Why it is shaped this way: the pass must cost next to nothing where the set
// is sparse and stay cheap where it is dense. It goes block by block
// (block_odometer.h): within a block of q codes the exact hits and total hits
// of positions 1..n-1 are fixed, and position 0 adds at most one of each, so
// one mask computation decides all q codes. The odometer runs from position 2;
// what position 1 adds to a block is worked out in registers from summaries of
// positions 2..n-1, so that most block steps touch no array. Survivors are
// gathered into whole 64-bit words, which are written back and listed a word
// at a time; position 0's cells are counted in byte lanes, the others per
// block or per superblock. Where the set is sparse the pass searches the words
// for the next candidate and moves the odometer there by subtracting the
// distance digit by digit. A call's digits and tally at its end are those of
// code `cursor`, as the step-by-step sweep leaves them, wherever its budget ends.
//
// Where the set is dense the survivors of a whole superblock (q*q codes), or
// of a hyperblock (q^3 codes, up to ten colours), depend only on a summary of
// the positions above, and a pass meets few summaries: such a unit, lying
// within the call and with every code a candidate, takes its survivor pattern
// from a per-call cache, so that it costs a lookup and a write per word. A
// unit no answer fits is cleared at once while it still holds candidates.
#include <bit>
#include <cstring>

#include "candidates/bitset_words.h"
#include "candidates/block_odometer.h"
#include "candidates/filter_pass.h"
#include "engine/engine_state.h"
#include "engine/pass_share.h"

namespace vorel {

namespace {

// What positions 2..n-1 contribute to the answer, with what position 1 may add.
struct ConsistencyWatch : BlockDigits {
    int32_t guess_digit[digit_slots] = {};
    int32_t guess_tally[max_colours] = {};
    int32_t exact_rest = 0;    // exact hits of positions 2..n-1
    int32_t total_rest = 0;    // total hits of positions 2..n-1
    uint32_t bonus = 0;        // bit c: one more of colour c adds a total hit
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

// Bit d of byte i: 1 when bit i of the index is set, so that adding
// spread_bits[m] counts the bits of m in eight byte lanes at once.
struct SpreadTable {
    uint64_t lanes[256] = {};
    constexpr SpreadTable() {
        for (int32_t m = 0; m < 256; ++m)
            for (int32_t i = 0; i < 8; ++i)
                if (m >> i & 1) lanes[m] |= uint64_t{1} << (8 * i);
    }
};
constexpr SpreadTable spread_bits;

// A byte lane holds at most this many blocks' worth of bits.
constexpr int32_t lane_capacity = 255;

// The word of candidate_bits that starts at `at`.
inline uint64_t load_word(const uint8_t* at) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Bit counts without relying on a population-count instruction, which the
// baseline targets lack (std::popcount would become a library call there).
struct BitCountTable {
    uint8_t count[1024] = {};
    constexpr BitCountTable() {
        for (int32_t m = 1; m < 1024; ++m) count[m] = static_cast<uint8_t>(count[m >> 1] + (m & 1));
    }
};
constexpr BitCountTable bit_counts;

// A block's bits (at most 20).
inline int32_t count_block_bits(uint32_t bits) {
    return bit_counts.count[bits & 1023u] + bit_counts.count[bits >> 10 & 1023u];
}

inline int32_t count_word_bits(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int32_t>((bits * 0x0101010101010101u) >> 56);
}

// The 64 bits of a pattern from bit `offset` up; the pattern's bits start
// at bit 64 of `bits`, behind a zero word, so offsets from -63 are read.
template <size_t kWords>
inline uint64_t pattern_bits_from(const uint64_t (&bits)[kWords], int32_t offset) {
    const int32_t at = offset + 64;
    const int32_t shift = at & 63;
    const uint64_t low = bits[at >> 6] >> shift;
    return shift == 0 ? low : low | bits[(at >> 6) + 1] << (64 - shift);
}

// The survivors of a whole superblock (the q*q codes sharing positions
// 2..n-1) when all of them are candidates. They depend only on what positions
// 2..n-1 give (exact hits, total hits and the two bonus masks), and a pass
// meets few such summaries, so each is worked out once per call and reused.
constexpr int32_t pattern_words = (max_colours * max_colours + 63) / 64 + 2;  // a zero word either side

struct SuperblockPattern {
    uint64_t key = 0;                        // 0: an empty slot
    uint64_t bits[pattern_words] = {};       // bit 64 + s*q + d: colour d at position 0, s at position 1
    int32_t found = 0;                       // survivors
    int32_t uses = 0;                        // superblocks taken from it whose cells are not yet added
    uint8_t first_cells[max_colours] = {};   // survivors by colour at position 0
    uint8_t second_cells[max_colours] = {};  // and at position 1
    int8_t fewest[max_colours] = {};         // the fewest and most occurrences of colour c
    int8_t most[max_colours] = {};           // at positions 0 and 1 among the survivors (tracked bounds only)

    // The 64 pattern bits from superblock bit `offset` (-63 .. q*q-1) up.
    uint64_t bits_from(int32_t offset) const { return pattern_bits_from(bits, offset); }
};

// Direct-mapped by the summary; the filled slots are listed, so that the
// cells can be added and the cache emptied without visiting every slot.
template <typename Pattern, int32_t kSlotBits>
struct SummaryCache {
    static constexpr int32_t slots = 1 << kSlotBits;
    Pattern slot[slots];
    int32_t filled[slots] = {};
    int32_t filled_count = 0;

    // The slot of `key`: the pattern itself when `hit`, else a slot to be
    // built anew (listed as filled if it was empty).
    Pattern& slot_for(uint64_t key, bool& hit) {
        const auto at = static_cast<int32_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
        Pattern& pattern = slot[at];
        hit = pattern.key == key;
        if (!hit && pattern.key == 0) filled[filled_count++] = at;
        return pattern;
    }
    template <typename Visit>
    void for_each_filled(const Visit& visit) {
        for (int32_t i = 0; i < filled_count; ++i) visit(slot[filled[i]]);
    }
    void empty() {
        for (int32_t i = 0; i < filled_count; ++i) slot[filled[i]].key = 0;
        filled_count = 0;
    }
};

using PatternCache = SummaryCache<SuperblockPattern, 9>;

// The same one level up, for games of at most ten colours: the q^3 codes
// sharing positions 3..n-1 (a hyperblock, q superblocks), keyed by what those
// positions give, with a third mask (three more occurrences add three).
constexpr int32_t hyper_colours = 10;
constexpr int32_t hyper_words = (hyper_colours * hyper_colours * hyper_colours + 63) / 64 + 2;

struct HyperblockPattern {
    uint64_t key = 0;
    uint64_t bits[hyper_words] = {};  // bit 64 + (r*q + s)*q + d: colours d, s, r at positions 0, 1, 2
    int32_t found = 0;
    int32_t uses = 0;
    int32_t cells[3][hyper_colours] = {};  // survivors by colour at positions 0, 1 and 2
    int8_t fewest[hyper_colours] = {};     // occurrences of colour c at positions 0..2 (tracked bounds only)
    int8_t most[hyper_colours] = {};

    uint64_t bits_from(int32_t offset) const { return pattern_bits_from(bits, offset); }
};

using HyperCache = SummaryCache<HyperblockPattern, 6>;

// The patterns follow from the game's colours, the answer and whether bounds
// are tracked, and from nothing else; they are kept from call to call, and
// from pass to pass (a tree replay applies the same first answer to many new
// games), while these stay the same.
struct PatternStamp {
    bool valid = false;
    FilterAnswer answer;
    bool track_bounds = false;

    bool matches(const FilterAnswer& a, bool track) const {
        if (!valid || track != track_bounds || a.positions != answer.positions || a.colours != answer.colours ||
            a.exact_hits != answer.exact_hits || a.total_hits != answer.total_hits || a.test_total != answer.test_total)
            return false;
        for (int32_t p = 0; p < a.positions; ++p)
            if (a.guess_digit[p] != answer.guess_digit[p]) return false;
        for (int32_t c = 0; c < a.colours; ++c)
            if (a.guess_tally[c] != answer.guess_tally[c]) return false;
        return true;
    }
};
// The caches and their stamp live in the engine state, so that a fresh state
// (all zero: every slot empty, the stamp invalid) holds fresh caches.
struct PatternCaches {
    PatternCache superblocks;
    HyperCache hyperblocks;
    PatternStamp stamp;
};

inline PatternCaches& pattern_caches() { return scratch_as<PatternCaches>(engine.bitset_filter_scratch); }

// Empties both caches unless they were filled for this answer.
void claim_pattern_caches(const FilterAnswer& answer, bool track) {
    PatternStamp& pattern_stamp = pattern_caches().stamp;
    if (pattern_stamp.matches(answer, track)) return;
    pattern_caches().superblocks.empty();
    pattern_caches().hyperblocks.empty();
    pattern_stamp.valid = true;
    pattern_stamp.answer = answer;
    pattern_stamp.track_bounds = track;
}

class BitsetFilter {
public:
    BitsetFilter(const FilterAnswer& answer, SurvivorRecord& record)
        : answer_(answer), record_(record), divider_(answer.colours), q_(answer.colours), n_(answer.positions) {
        watch_.positions = answer.positions;
        watch_.colours = answer.colours;
        watch_.low_position = 2;
        for (int32_t p = 0; p < answer.positions; ++p) watch_.guess_digit[p] = answer.guess_digit[p];
        for (int32_t c = 0; c < answer.colours; ++c) watch_.guess_tally[c] = answer.guess_tally[c];
        full_ = (1u << answer.colours) - 1u;
        guess_first_ = answer.positions > 0 ? 1u << answer.guess_digit[0] : 0u;
        guess_second_ = answer.positions > 1 ? answer.guess_digit[1] : -1;
        superblock_codes_ = q_ * q_;
        hyper_codes_ = answer.colours <= hyper_colours && answer.positions >= 3 ? superblock_codes_ * q_ : 0;
        claim_pattern_caches(answer, record.track_bounds);
    }

    // Filters the codes lo .. hi-1 (0 <= lo < hi <= code_space), highest first.
    //
    // The blocks are taken from the one of hi-1 down to the one of lo. Their
    // survivors are gathered into the two 64-bit words the current block may
    // touch and written back a whole word at a time, once no lower block can
    // reach into it; the word's survivors then go to the list in descending
    // order. A block without candidates hands over to a search for the next
    // candidate below, and the odometer jumps there; a superblock (q blocks
    // sharing positions 2..n-1) whose positions 2..n-1 already rule out every
    // answer is cleared without looking at its blocks.
    void run(int32_t lo, int32_t hi) {
        lo_ = lo;
        hi_ = hi;
        lo_word_ = lo >> 6;
        hi_word_ = (hi - 1) >> 6;
        const int32_t bottom = divider_.quotient(lo);
        seek(divider_.quotient(hi - 1));
        word_ = (base_ + q_ - 1) >> 6;
        for (;;) {
            if (dead_) {
                const int32_t first_block = block_ - second_;
                if (first_block <= bottom) {
                    pass_cleared(lo);
                    break;
                }
                pass_cleared(first_block * q_);
                // On to the next candidate: in a sparse set that passes over
                // the superblocks without any, in a dense one it is the next block.
                const int32_t next = highest_candidate_below(first_block * q_);
                if (next < 0) break;
                jump_to(divider_.quotient(next));
                continue;
            }
            const Stop stop = sweep_blocks(bottom);
            if (stop == Stop::bottom) break;
            if (stop == Stop::dead) continue;
            // The current block holds no candidate.
            if (block_ == bottom) break;
            const int32_t next = highest_candidate_below(base_);
            if (next < 0) break;
            jump_to(divider_.quotient(next));
        }
        finish();
    }

    int32_t lowest_survivor() const { return lowest_; }

private:
    enum class Stop { bottom, empty, dead };

    // The hot loop: the blocks from the current one down, while each holds a
    // candidate; positions 2..n-1 step on as their superblocks end. Works on locals only, so that
    // the stores into the list and the cells cannot force reloads. Stops at
    // the bottom block (done), at a block without candidates (not taken), or
    // on entering a superblock that no answer fits.
    Stop sweep_blocks(int32_t bottom) {
        const uint8_t* bits = candidate_bits();
        const int32_t q = q_, lo = lo_, hi = hi_;
        const uint32_t full = full_;
        if (keep_stale_) fill_keep_table();
        const bool track = record_.track_bounds;
        const bool second_lane = q > 8, third_lane = q > 16;
        int32_t* cells1 = &record_.cells[0][1];  // colour c at position 1: cells1[c * max_positions]
        int32_t block = block_, base = base_, second = second_, word = word_;
        uint64_t high = pending_high_, low = pending_low_;
        uint64_t lane0 = lanes_[0], lane1 = lanes_[1], lane2 = lanes_[2];
        int32_t room = lane_room_, rest = rest_found_;
        Stop stop;
        for (;;) {
            if (second == q - 1) {
                const int32_t first = base - (q - 1) * q;
                if (hyper_codes_ != 0 && low == 0 && watch_.digit[2] == q - 1 &&
                    take_hyperblock(first - (q - 1) * q * q, word, high, rest)) {
                    const int32_t first_block = (first - (q - 1) * q * q) / q;
                    if (first_block == bottom) {
                        block = bottom;
                        base = first_block * q;
                        second = 0;
                        stop = Stop::bottom;
                        break;
                    }
                    block = first_block - 1;
                    base = block * q;
                    watch_.move(2, q - 1, 0);
                    step_block_down(watch_);
                    refresh_superblock();
                    continue;
                }
                if (low == 0 && take_superblock(first, word, high, rest)) {
                    if (block - second == bottom) {
                        block = bottom;
                        base = first;
                        second = 0;
                        stop = Stop::bottom;
                        break;
                    }
                    block -= q;
                    base = first - q;
                    if (rest != 0) {
                        for (int32_t p = 2; p < n_; ++p) record_.cells[watch_.digit[p]][p] += rest;
                        rest = 0;
                    }
                    step_block_down(watch_);
                    refresh_superblock();
                    continue;
                }
                if (dead_) {
                    stop = Stop::dead;
                    break;
                }
                if (keep_stale_) fill_keep_table();
            }
            // Two aligned words rather than one load at the block's byte: such a
            // load would overlap the word just written back and stall on it.
            const int32_t shift = base & 63;
            const uint8_t* at = bits + 8 * (base >> 6);
            uint32_t present =
                static_cast<uint32_t>((load_word(at) >> shift) | ((load_word(at + 8) << 1) << (63 - shift))) & full;
            if (base < lo || base + q > hi) present &= edge_mask(base);
            if (present == 0) {
                stop = Stop::empty;
                break;
            }
            const uint32_t kept = present & keep_table_[second];
            const int32_t found = count_block_bits(kept);
            cells1[second * max_positions] += found;
            rest += found;
            lane0 += spread_bits.lanes[kept & 255u];
            if (second_lane) lane1 += spread_bits.lanes[(kept >> 8) & 255u];
            if (third_lane) lane2 += spread_bits.lanes[(kept >> 16) & 255u];
            if (--room == 0) {
                add_lanes(lane0, lane1, lane2);
                lane0 = lane1 = lane2 = 0;
                room = lane_capacity;
            }
            if (track && kept != 0) record_bounds(kept, second);
            const int32_t offset = base - 64 * word;
            if (offset >= 0) {
                high |= static_cast<uint64_t>(kept) << offset;
            } else {
                high |= static_cast<uint64_t>(kept) >> -offset;
                low |= static_cast<uint64_t>(kept) << (64 + offset);
            }
            if (offset <= 0) {
                write_word(word, high);
                high = low;
                low = 0;
                --word;
            }
            if (block == bottom) {
                stop = Stop::bottom;
                break;
            }
            --block;
            base -= q;
            if (second > 0) {
                --second;
                continue;
            }
            // The next superblock: positions 2..n-1 move.
            second = q - 1;
            if (rest != 0) {
                for (int32_t p = 2; p < n_; ++p) record_.cells[watch_.digit[p]][p] += rest;
                rest = 0;
            }
            step_block_down(watch_);
            refresh_superblock();
        }
        block_ = block;
        base_ = base;
        second_ = second;
        word_ = word;
        pending_high_ = high;
        pending_low_ = low;
        lanes_[0] = lane0;
        lanes_[1] = lane1;
        lanes_[2] = lane2;
        lane_room_ = room;
        rest_found_ = rest;
        return stop;
    }

    // The superblock of codes first .. first + q*q - 1 in one go, when it lies
    // within this call's codes and either no answer fits it (while its top
    // word holds a candidate: a set that sparse is better passed over by the
    // search) or every one of its codes is a candidate. Its words take the
    // survivors, written back (all but a lowest word shared with the next
    // superblock, which stays pending in `high`) and listed as the blocks
    // would have. Changes nothing and returns false otherwise. On entry `word`
    // is the word of the superblock's top code.
    bool take_superblock(int32_t first, int32_t& word, uint64_t& high, int32_t& rest) {
        const int32_t end = first + superblock_codes_;
        if (n_ < 2 || first < lo_ || end > hi_) return false;
        const int32_t top = (end - 1) >> 6, bottom = first >> 6;
        if (word != top) return false;
        if (dead_) {
            if ((load_bit_word(top) & word_range_mask(top, first, end)) == 0) return false;
            write_superblock(nullptr, first, word, high);
            return true;
        }
        for (int32_t w = top; w >= bottom; --w) {
            const uint64_t mask = word_range_mask(w, first, end);
            if ((load_bit_word(w) & mask) != mask) return false;
        }
        SuperblockPattern& pattern = pattern_for_superblock();
        write_superblock(&pattern, first, word, high);
        rest += pattern.found;
        ++pattern.uses;
        if (record_.track_bounds && pattern.found != 0) {
            for (int32_t c = 0; c < q_; ++c) {
                const int32_t fewest = watch_.tally[c] + pattern.fewest[c];
                const int32_t most = watch_.tally[c] + pattern.most[c];
                if (fewest < record_.colour_min[c]) record_.colour_min[c] = fewest;
                if (most > record_.colour_max[c]) record_.colour_max[c] = most;
            }
        }
        return true;
    }

    // The hyperblock of codes first .. first + q^3 - 1 (its top superblock the
    // current one) in one go, when it lies within this call's codes and every
    // one of its codes is a candidate; as take_superblock otherwise.
    bool take_hyperblock(int32_t first, int32_t& word, uint64_t& high, int32_t& rest) {
        const int32_t end = first + hyper_codes_;
        if (first < lo_ || end > hi_) return false;
        const int32_t top = (end - 1) >> 6, bottom = first >> 6;
        if (word != top) return false;
        // What positions 3..n-1 give, position 2 holding colour q-1 in the watch.
        const int32_t t = q_ - 1;
        const int32_t exact = watch_.exact_rest - (t == watch_.guess_digit[2]);
        const int32_t total = watch_.total_rest - (watch_.tally[t] - 1 < watch_.guess_tally[t]);
        if (exact > answer_.exact_hits || answer_.exact_hits - exact > 3 ||
            (answer_.test_total && (total > answer_.total_hits || answer_.total_hits - total > 3))) {
            // No answer fits: cleared, as a dead superblock is.
            if ((load_bit_word(top) & word_range_mask(top, first, end)) == 0) return false;
            write_span<HyperblockPattern>(nullptr, first, end, word, high);
            return true;
        }
        for (int32_t w = top; w >= bottom; --w) {
            const uint64_t mask = word_range_mask(w, first, end);
            if ((load_bit_word(w) & mask) != mask) return false;
        }
        if (rest != 0) {
            for (int32_t p = 2; p < n_; ++p) record_.cells[watch_.digit[p]][p] += rest;
            rest = 0;
        }
        HyperblockPattern& pattern = pattern_for_hyperblock(exact, total);
        write_span(&pattern, first, end, word, high);
        if (pattern.found == 0) return true;
        ++pattern.uses;
        for (int32_t p = 3; p < n_; ++p) record_.cells[watch_.digit[p]][p] += pattern.found;
        if (record_.track_bounds) {
            const int32_t top_colour = q_ - 1;  // position 2's colour in the watch
            for (int32_t c = 0; c < q_; ++c) {
                const int32_t above = watch_.tally[c] - (c == top_colour);  // positions 3..n-1
                const int32_t fewest = above + pattern.fewest[c];
                const int32_t most = above + pattern.most[c];
                if (fewest < record_.colour_min[c]) record_.colour_min[c] = fewest;
                if (most > record_.colour_max[c]) record_.colour_max[c] = most;
            }
        }
        return true;
    }

    // The cached survivors of the hyperblock whose top superblock is the
    // current one; a miss builds it from the q superblock patterns, moving
    // position 2 of the watch through its colours and back.
    // The key is what positions 3..n-1 give, without what the answer cannot
    // tell apart: a mask of further occurrences adding hits matters only
    // while that many hits are still wanted.
    HyperblockPattern& pattern_for_hyperblock(int32_t exact, int32_t total) {
        const int32_t t = q_ - 1;
        const int32_t above_t = watch_.tally[t] - 1;  // colour t at positions 3..n-1
        const uint32_t bit = 1u << t;
        const int32_t guess_t = watch_.guess_tally[t];
        const int32_t wanted = answer_.test_total ? answer_.total_hits - total : -1;
        uint32_t bonus = 0, twice = 0, thrice = 0;
        if (wanted >= 0) bonus = (watch_.bonus & ~bit) | (above_t < guess_t ? bit : 0u);
        if (wanted >= 1) twice = (watch_.bonus_twice & ~bit) | (above_t + 1 < guess_t ? bit : 0u);
        if (wanted >= 2)
            for (int32_t c = 0; c < q_; ++c)
                if (watch_.tally[c] - (c == t) + 2 < watch_.guess_tally[c]) thrice |= 1u << c;
        if (wanted < 0) total = 0;
        const uint64_t key = 1u | static_cast<uint64_t>(exact) << 1 | static_cast<uint64_t>(total) << 5 |
                             static_cast<uint64_t>(bonus) << 9 | static_cast<uint64_t>(twice) << 19 |
                             static_cast<uint64_t>(thrice) << 29;
        bool hit = false;
        HyperblockPattern& pattern = pattern_caches().hyperblocks.slot_for(key, hit);
        if (hit) return pattern;
        add_hyper_cells(pattern);
        pattern.key = key;
        for (uint64_t& bits : pattern.bits) bits = 0;
        pattern.found = 0;
        for (int32_t c = 0; c < q_; ++c) {
            for (int32_t p = 0; p < 3; ++p) pattern.cells[p][c] = 0;
            pattern.fewest[c] = 3;
            pattern.most[c] = 0;
        }
        const int32_t words = (superblock_codes_ + 63) >> 6;
        for (int32_t r = t; r >= 0; --r) {
            if (r != t) {
                watch_.move(2, r + 1, r);
                refresh_superblock();
            }
            if (dead_) continue;
            const SuperblockPattern& part = pattern_for_superblock();
            if (part.found == 0) continue;
            pattern.found += part.found;
            pattern.cells[2][r] = part.found;
            for (int32_t c = 0; c < q_; ++c) {
                pattern.cells[0][c] += part.first_cells[c];
                pattern.cells[1][c] += part.second_cells[c];
            }
            const int32_t at = 64 + r * superblock_codes_;
            for (int32_t k = 0; k < words; ++k) {
                const uint64_t piece = part.bits_from(64 * k);
                const int32_t bit_at = at + 64 * k;
                pattern.bits[bit_at >> 6] |= piece << (bit_at & 63);
                if ((bit_at & 63) != 0) pattern.bits[(bit_at >> 6) + 1] |= piece >> (64 - (bit_at & 63));
            }
            if (!record_.track_bounds) continue;
            for (int32_t c = 0; c < q_; ++c) {
                const int32_t here = c == r;
                if (part.fewest[c] + here < pattern.fewest[c])
                    pattern.fewest[c] = static_cast<int8_t>(part.fewest[c] + here);
                if (part.most[c] + here > pattern.most[c]) pattern.most[c] = static_cast<int8_t>(part.most[c] + here);
            }
        }
        if (t != 0) {
            watch_.move(2, 0, t);
            refresh_superblock();
        }
        return pattern;
    }

    void add_hyper_cells(HyperblockPattern& pattern) {
        if (pattern.uses == 0) return;
        for (int32_t c = 0; c < q_; ++c)
            for (int32_t p = 0; p < 3; ++p) record_.cells[c][p] += pattern.uses * pattern.cells[p][c];
        pattern.uses = 0;
    }

    // The words of codes first .. end-1 take the survivors of `pattern` (a
    // superblock's or a hyperblock's; none without one).
    template <typename Pattern>
    void write_span(const Pattern* pattern, int32_t first, int32_t end, int32_t& word, uint64_t& high) {
        const int32_t top = (end - 1) >> 6, bottom = first >> 6;
        for (int32_t w = top; w > bottom; --w) {
            write_word(w, (pattern != nullptr ? pattern->bits_from(64 * w - first) : 0u) | high);
            high = 0;
        }
        const uint64_t lowest = (pattern != nullptr ? pattern->bits_from(64 * bottom - first) : 0u) | high;
        if ((first & 63) == 0) {
            write_word(bottom, lowest);
            high = 0;
        } else {
            high = lowest;
        }
        word = (first - 1) >> 6;
    }

    // The superblock's words take the survivors of `pattern` (none without one).
    void write_superblock(const SuperblockPattern* pattern, int32_t first, int32_t& word, uint64_t& high) {
        write_span(pattern, first, first + superblock_codes_, word, high);
    }

    // The cached survivors for the current digits of positions 2..n-1.
    SuperblockPattern& pattern_for_superblock() {
        const uint64_t key = 1u | static_cast<uint64_t>(watch_.exact_rest) << 1 |
                             static_cast<uint64_t>(watch_.total_rest) << 5 | static_cast<uint64_t>(watch_.bonus) << 9 |
                             static_cast<uint64_t>(watch_.bonus_twice) << 29;
        bool hit = false;
        SuperblockPattern& pattern = pattern_caches().superblocks.slot_for(key, hit);
        if (hit) return pattern;
        add_pattern_cells(pattern);
        if (keep_stale_) fill_keep_table();
        pattern.key = key;
        for (uint64_t& bits : pattern.bits) bits = 0;
        pattern.found = 0;
        for (int32_t c = 0; c < q_; ++c) {
            pattern.first_cells[c] = 0;
            pattern.second_cells[c] = 0;
            pattern.fewest[c] = 2;
            pattern.most[c] = 0;
        }
        for (int32_t second = 0; second < q_; ++second) {
            const uint32_t kept = keep_table_[second];
            if (kept == 0) continue;
            const int32_t at = 64 + second * q_;
            pattern.bits[at >> 6] |= static_cast<uint64_t>(kept) << (at & 63);
            if ((at & 63) + q_ > 64) pattern.bits[(at >> 6) + 1] |= static_cast<uint64_t>(kept) >> (64 - (at & 63));
            const int32_t found = count_block_bits(kept);
            pattern.found += found;
            pattern.second_cells[second] = static_cast<uint8_t>(found);
            for (uint32_t each = kept; each != 0; each &= each - 1) ++pattern.first_cells[std::countr_zero(each)];
            if (!record_.track_bounds) continue;
            for (int32_t c = 0; c < q_; ++c) {
                const int32_t here = c == second;
                const int32_t fewest = (kept & ~(1u << c)) != 0 ? here : here + 1;
                const int32_t most = (kept >> c & 1u) != 0 ? here + 1 : here;
                if (fewest < pattern.fewest[c]) pattern.fewest[c] = static_cast<int8_t>(fewest);
                if (most > pattern.most[c]) pattern.most[c] = static_cast<int8_t>(most);
            }
        }
        return pattern;
    }

    // The cells of positions 0 and 1 for the superblocks taken from `pattern`.
    void add_pattern_cells(SuperblockPattern& pattern) {
        if (pattern.uses == 0) return;
        for (int32_t c = 0; c < q_; ++c) {
            record_.cells[c][0] += pattern.uses * pattern.first_cells[c];
            record_.cells[c][1] += pattern.uses * pattern.second_cells[c];
        }
        pattern.uses = 0;
    }

    // The bits of a block at `base` that lie within lo .. hi-1.
    uint32_t edge_mask(int32_t base) const {
        const int32_t from = lo_ > base ? lo_ - base : 0;
        const int32_t to = hi_ - base < q_ ? hi_ - base : q_;
        return ((1u << to) - 1u) & ~((1u << from) - 1u);
    }

    // The highest candidate in lo .. code-1, or -1; reads only bits below the
    // current block, which no store of this call has touched yet.
    int32_t highest_candidate_below(int32_t code) const {
        const int32_t below = code - 1;
        if (below < lo_) return -1;
        int32_t word = below >> 6;
        uint64_t bits = load_bit_word(word) & (~uint64_t{0} >> (63 - (below & 63)));
        while (bits == 0) {
            if (--word < lo_word_) return -1;
            while (word - 3 > lo_word_ && (load_bit_word(word) | load_bit_word(word - 1) | load_bit_word(word - 2) |
                                           load_bit_word(word - 3)) == 0)
                word -= 4;
            bits = load_bit_word(word);
        }
        if (word == lo_word_) {
            bits &= ~uint64_t{0} << (lo_ & 63);
            if (bits == 0) return -1;
        }
        return word * 64 + 63 - std::countl_zero(bits);
    }

    // Writes word_ back (its codes in lo .. hi-1 are all decided) and records its survivors.
    void flush_word() {
        write_word(word_, pending_high_);
        pending_high_ = pending_low_;
        pending_low_ = 0;
        --word_;
    }

    // The survivors `kept` of word `word` replace its candidates in lo .. hi-1.
    void write_word(int32_t word, uint64_t kept) {
        if (word > hi_word_ || word < lo_word_) return;
        const uint64_t range = word == hi_word_ || word == lo_word_ ? word_range_mask(word, lo_, hi_) : ~uint64_t{0};
        const uint64_t old = load_bit_word(word);
        const uint64_t now = (old & ~range) | (kept & range);
        if (now != old) store_bit_word(word, now);
        if ((kept & range) != 0) record_word(kept & range, word * 64);
    }

    // Writes back every word that lies wholly at or above `code`; the blocks
    // passed over on the way have no survivors.
    void pass_cleared(int32_t code) {
        while (64 * word_ >= code) flush_word();
    }

    // The survivors of one word, highest first, to the list while it has room.
    // They are taken lowest first and written from the far end of their run.
    void record_word(uint64_t bits, int32_t first) {
        const int32_t found = count_word_bits(bits);
        lowest_ = first + std::countr_zero(bits);
        int32_t* list = engine.candidate_list;
        if (record_.count + found <= candidate_list_capacity && record_.list_end + found <= candidate_list_capacity) {
            int32_t* at = list + record_.list_end + found;
            for (; bits != 0; bits &= bits - 1) *--at = first + std::countr_zero(bits);
            record_.list_end += found;
        } else if (record_.count < candidate_list_capacity && record_.list_end < candidate_list_capacity) {
            for (int32_t i = 0; bits != 0; ++i) {
                const int32_t b = 63 - std::countl_zero(bits);
                bits &= ~(uint64_t{1} << b);
                if (record_.count + i < candidate_list_capacity && record_.list_end < candidate_list_capacity)
                    list[record_.list_end++] = first + b;
            }
        }
        record_.count += found;
    }

    void add_lanes(uint64_t lane0, uint64_t lane1, uint64_t lane2) {
        const uint64_t lane[3] = {lane0, lane1, lane2};
        for (int32_t d = 0; d < q_; ++d)
            record_.cells[d][0] += static_cast<int32_t>((lane[d >> 3] >> (8 * (d & 7))) & 255u);
    }

    void flush_lanes() {
        add_lanes(lanes_[0], lanes_[1], lanes_[2]);
        lanes_[0] = lanes_[1] = lanes_[2] = 0;
        lane_room_ = lane_capacity;
    }

    // Before positions 2..n-1 change: their cells take the survivors counted under them.
    void flush_rest() {
        if (rest_found_ == 0) return;
        for (int32_t p = 2; p < n_; ++p) record_.cells[watch_.digit[p]][p] += rest_found_;
        rest_found_ = 0;
    }

    void finish() {
        flush_word();
        flush_word();
        flush_rest();
        flush_lanes();
        // The cells of this call's superblocks and hyperblocks; the patterns stay.
        pattern_caches().superblocks.for_each_filled([this](SuperblockPattern& p) { add_pattern_cells(p); });
        pattern_caches().hyperblocks.for_each_filled([this](HyperblockPattern& p) { add_hyper_cells(p); });
    }

    void seek(int32_t block) {
        const int32_t rest = divider_.quotient(block);  // the digits from position 2 up
        second_ = block - rest * q_;
        seek_block(watch_, rest, divider_);
        refresh_superblock();
        block_ = block;
        base_ = block * q_;
    }

    // From block b to b - 1 (b > 0): position 1 counts down, and only when it
    // wraps does the odometer of positions 2..n-1 move.
    void step_down() {
        if (second_ > 0) {
            --second_;
        } else {
            flush_rest();
            step_block_down(watch_);
            refresh_superblock();
            second_ = q_ - 1;
        }
        --block_;
        base_ -= q_;
    }

    // To a lower block: position 1 and the number that positions 2..n-1
    // spell drop by the distance, digit by digit; each digit that changes is
    // one move of the watch.
    void move_to(int32_t block) {
        const int32_t distance = block_ - block;
        if (distance == 1) {
            step_down();
            return;
        }
        int32_t high = divider_.quotient(distance);
        const int32_t low = distance - high * q_;
        if (second_ >= low) {
            second_ -= low;
        } else {
            second_ += q_ - low;
            ++high;
        }
        if (high > 0) {
            flush_rest();
            for (int32_t p = 2; high > 0 && p < n_; ++p) {
                int32_t carry = divider_.quotient(high);
                int32_t d = watch_.digit[p] - (high - carry * q_);
                if (d < 0) {
                    d += q_;
                    ++carry;
                }
                if (d != watch_.digit[p]) watch_.move(p, watch_.digit[p], d);
                high = carry;
            }
            refresh_superblock();
        }
        block_ = block;
        base_ = block * q_;
    }

    // A jump over blocks without candidates: the pending words above the
    // target are written back; words between hold no candidate and stay.
    void jump_to(int32_t block) {
        const int32_t top = block * q_ + q_ - 1;
        if (64 * word_ > top) {
            flush_word();
            if (64 * word_ > top) {
                flush_word();
                word_ = top >> 6;
            }
        }
        move_to(block);
    }

    // What positions 2..n-1 leave open: the exact-hit and total-hit masks for
    // position 0, by whether position 1 adds an exact hit (index 1) and
    // whether it adds a total hit (index 1).
    void refresh_superblock() {
        const int32_t e = watch_.exact_rest;
        for (int32_t with = 0; with < 2; ++with) {
            exact_keep_[with] = answer_.exact_hits == e + with       ? full_ & ~guess_first_
                                : answer_.exact_hits == e + with + 1 ? guess_first_
                                                                     : 0u;
            const int32_t t = watch_.total_rest + with;
            if (!answer_.test_total) {
                with_bonus_[with] = without_bonus_[with] = full_;
            } else {
                with_bonus_[with] = answer_.total_hits == t + 1 ? full_ : 0u;
                without_bonus_[with] = answer_.total_hits == t ? full_ : 0u;
            }
        }
        dead_ = (exact_keep_[0] | exact_keep_[1]) == 0 ||
                (with_bonus_[0] | with_bonus_[1] | without_bonus_[0] | without_bonus_[1]) == 0;
        keep_stale_ = true;
    }

    // The colours position 0 may hold, for each colour at position 1, for the
    // code to give the answer.
    void fill_keep_table() {
        const uint32_t bonus = watch_.bonus, twice = watch_.bonus_twice;
        const uint32_t has_second = n_ > 1 ? ~0u : 0u;
        for (int32_t second = 0; second < q_; ++second) {
            const uint32_t bit = (1u << second) & has_second;
            const int32_t adds_total = (bonus & bit) != 0;
            const uint32_t bonus_here = bonus ^ ((bonus ^ twice) & bit);
            const uint32_t total_keep =
                (bonus_here & with_bonus_[adds_total]) | (~bonus_here & without_bonus_[adds_total]);
            keep_table_[second] = exact_keep_[second == guess_second_] & total_keep;
        }
        keep_stale_ = false;
    }

    // A survivor with colour d at position 0 holds tally[c] + (c == d) of colour
    // c, where tally covers positions 1..n-1.
    void record_bounds(uint32_t keep, int32_t second) {
        for (int32_t c = 0; c < answer_.colours; ++c) {
            const int32_t high = watch_.tally[c] + (answer_.positions > 1 && c == second);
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
    const int32_t q_;
    const int32_t n_;
    ConsistencyWatch watch_;        // positions 2..n-1
    uint32_t full_ = 0;             // the q bits of a block
    uint32_t guess_first_ = 0;      // the guess's colour at position 0, as a block bit
    int32_t guess_second_ = -1;     // the guess's colour at position 1
    int32_t superblock_codes_ = 0;  // q*q
    int32_t hyper_codes_ = 0;       // q^3, or 0 where hyperblocks are not taken whole

    int32_t lo_ = 0, hi_ = 0, lo_word_ = 0, hi_word_ = 0;  // the codes of this call and their words
    int32_t block_ = 0;                                    // the current block of q codes
    int32_t base_ = 0;                                     // its first code
    int32_t second_ = 0;                                   // its colour at position 1

    uint32_t exact_keep_[2] = {};            // by position 1 giving an exact hit
    uint32_t with_bonus_[2] = {};            // by position 1 giving a total hit: colours that add one
    uint32_t without_bonus_[2] = {};         // and colours that add none
    bool dead_ = false;                      // no block of the superblock can survive
    uint32_t keep_table_[max_colours] = {};  // by the colour at position 1; filled when first needed
    bool keep_stale_ = true;

    int32_t word_ = 0;           // the higher of the two pending words
    uint64_t pending_high_ = 0;  // survivors gathered in word_
    uint64_t pending_low_ = 0;   // and in word_ - 1

    uint64_t lanes_[3] = {};  // position 0 counts, colour d in byte d % 8 of lane d / 8
    int32_t lane_room_ = lane_capacity;
    int32_t rest_found_ = 0;  // survivors under the current digits of positions 2..n-1
    int32_t lowest_ = -1;     // the last survivor recorded in this call
};

}  // namespace

bool filter_bitset_run(int32_t budget) {
    const PassShare share = take_pass_share(budget);
    if (share.lo < share.hi) {
        FilterAnswer answer;
        answer.load();
        SurvivorRecord record;
        record.load();
        BitsetFilter filter(answer, record);
        filter.run(share.lo, share.hi);
        record.store();
        if (filter.lowest_survivor() >= 0) engine.current_code = filter.lowest_survivor();
        end_pass_share(share);
    }
    return engine.cursor == 0;
}

}  // namespace vorel
