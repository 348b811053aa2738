#include "search/colour_classes.h"

#include <cstring>

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/descending_list.h"
#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "search/code_table.h"

namespace vorel {
namespace {

// Kept outcomes: bit 31 for a rejected guess; else bit 30 the candidate
// flag, parts in bits 24..29 (at most 45) and the worst case below (tables
// hold fewer than 2^24 records).
constexpr uint32_t rejected_bit = 1u << 31;
constexpr uint32_t flag_bit = 1u << 30;
constexpr int32_t parts_shift = 24;
constexpr uint32_t parts_mask = 63;
constexpr uint32_t worst_mask = (1u << parts_shift) - 1;

// Whether `code` is a candidate: its bit, or in list mode (where the bitset
// is stale) a search of the descending list the table was made from.
bool holds(int32_t code, int32_t count) { return engine.list_mode == 0 ? bit_test(code) : list_holds(code, count); }

}  // namespace

bool ColourClasses::swap_keeps_set(const uint8_t* records, int32_t count, int32_t record_bytes, int32_t a,
                                   int32_t b) const {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = records + static_cast<int64_t>(i) * record_bytes;
        bool touched = false;
        int32_t swapped[max_positions];
        for (int32_t p = 0; p < positions_; ++p) {
            int32_t colour = record[p];
            if (colour >= colours_) return false;  // no code of the game (outside the protocol)
            if (colour == a || colour == b) {
                colour = colour == a ? b : a;
                touched = true;
            }
            swapped[p] = colour;
        }
        if (touched && !holds(digits_to_index(swapped, positions_, colours_), count)) return false;
    }
    return true;
}

namespace {

// The candidates a table was made from, one bit per code, for looking codes
// up in O(1); null when there is none.
struct Membership {
    const uint8_t* bits = nullptr;
    bool holds(int32_t code) const { return (bits[code >> 3] >> (code & 7) & 1u) != 0; }
};

// The list entries 0 .. count-1 as a filter pass leaves them: codes of the
// game, strictly descending (so that the codes a search of the list finds
// are exactly its entries).
bool list_in_order(int32_t count) {
    int64_t above = engine.code_space;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = engine.candidate_list[i];
        if (code < 0 || code >= above) return false;
        above = code;
    }
    return true;
}

// The candidates of the table at `records`: the bitset in bitset mode (the
// table was made from it); in list mode a bitset made from the list in
// work_area past the table, when it fits.
Membership membership_for(const uint8_t* records, int32_t count, int32_t record_bytes) {
    Membership membership;
    if (engine.list_mode == 0) {
        membership.bits = candidate_bits();
        return membership;
    }
    if (records < engine.work_area || !list_in_order(count)) return membership;
    const int64_t table_end =
        (records - engine.work_area) + static_cast<int64_t>(count) * record_bytes + table_padding_bytes;
    const int64_t start = (table_end + 63) / 64 * 64;
    // A few bytes more than the bits: block windows read up to 3 bytes past.
    const int64_t bytes = (static_cast<int64_t>(engine.code_space) + 7) / 8 + 8;
    if (start + bytes > work_area_bytes) return membership;
    uint8_t* bits = engine.work_area + start;
    std::memset(bits, 0, static_cast<size_t>(bytes));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = engine.candidate_list[i];
        bits[code >> 3] = static_cast<uint8_t>(bits[code >> 3] | 1u << (code & 7));
    }
    membership.bits = bits;
    return membership;
}

// The exchange of colours a and b as a map of digits.
struct ColourSwap {
    ColourSwap(int32_t a, int32_t b, int32_t colours) {
        for (int32_t c = 0; c < colours; ++c) to[c] = c == a ? b : (c == b ? a : c);
    }
    int32_t to[max_colours];
};

// Record by record: each record's exchanged code, folded from its exchanged
// digits (weights q^p, no division), is looked up.
bool swap_keeps_records(const uint8_t* records, int32_t count, int32_t record_bytes, const Membership& membership,
                        int32_t a, int32_t b) {
    const int32_t n = engine.positions, q = engine.colours;
    const ColourSwap swap(a, b, q);
    int32_t power[max_positions];
    power[0] = 1;
    for (int32_t p = 1; p < n; ++p) power[p] = power[p - 1] * q;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = records + static_cast<int64_t>(i) * record_bytes;
        int32_t image = 0;
        bool touched = false;
        for (int32_t p = 0; p < n; ++p) {
            const int32_t colour = record[p];
            if (colour >= q) return false;  // no code of the game (outside the protocol)
            touched = touched || colour == a || colour == b;
            image += swap.to[colour] * power[p];
        }
        if (touched && !membership.holds(image)) return false;
    }
    return true;
}

// Block by block over the bits (the q codes that differ at position 0): the
// exchange sends a block to the block of its exchanged positions 1 .. n-1,
// and within it exchanges the bits of colours a and b.
bool swap_keeps_blocks(const uint8_t* bits, int32_t a, int32_t b) {
    const int32_t n = engine.positions, q = engine.colours;
    const ColourSwap swap(a, b, q);
    const int32_t blocks = engine.code_space / q;
    const auto block_bits = [bits, q](int32_t block) {
        const int64_t first = static_cast<int64_t>(block) * q;
        uint32_t window;
        std::memcpy(&window, bits + (first >> 3), sizeof window);
        return (window >> (first & 7)) & ((1u << q) - 1u);
    };
    const uint32_t bit_a = 1u << a, bit_b = 1u << b;
    int32_t power[max_positions];  // weight of digit p in a block index: q^(p-1)
    power[1] = 1;
    for (int32_t p = 2; p < n; ++p) power[p] = power[p - 1] * q;
    int32_t rest[max_positions] = {};  // digits 1 .. n-1 of the block, counting up
    int32_t image = 0;                 // the exchanged block's index
    for (int32_t p = 1; p < n; ++p) image += swap.to[0] * power[p];
    for (int32_t block = 0; block < blocks; ++block) {
        const uint32_t own = block_bits(block);
        if (own != 0) {
            const uint32_t moved =
                (own & ~(bit_a | bit_b)) | ((own & bit_a) != 0 ? bit_b : 0) | ((own & bit_b) != 0 ? bit_a : 0);
            if ((moved & ~block_bits(image)) != 0) return false;
        }
        for (int32_t p = 1; p < n; ++p) {
            const int32_t from = rest[p];
            const int32_t to = from + 1 < q ? from + 1 : 0;
            rest[p] = to;
            image += (swap.to[to] - swap.to[from]) * power[p];
            if (to != 0) break;
        }
    }
    return true;
}

}  // namespace

void ColourClasses::find(const uint8_t* records, int32_t count, int32_t record_bytes) {
    positions_ = engine.positions;
    colours_ = engine.colours;
    any_ = false;
    // Classes are used only through an outcome table of one entry per code
    // (place_outcomes); where that can never fit, every colour stays alone.
    const bool usable = static_cast<int64_t>(sizeof(uint32_t)) * engine.code_space <= work_area_bytes;
    // The exchange test, block by block where the candidates are as many as
    // the blocks, record by record with a look-up of their bits, or with a
    // search of the list where no room is left for bits.
    const Membership membership = usable ? membership_for(records, count, record_bytes) : Membership{};
    const bool by_blocks = membership.bits != nullptr && count >= engine.code_space / colours_;
    const auto keeps_set = [&](int32_t a, int32_t b) {
        if (!usable) return false;
        if (by_blocks) return swap_keeps_blocks(membership.bits, a, b);
        if (membership.bits != nullptr) return swap_keeps_records(records, count, record_bytes, membership, a, b);
        return swap_keeps_set(records, count, record_bytes, a, b);
    };
    int32_t classes = 0;
    // Highest colour first, so that each class lists its colours highest first.
    for (int32_t c = colours_ - 1; c >= 0; --c) {
        int32_t k = 0;
        while (k < classes && !keeps_set(members_[k][0], c)) ++k;
        if (k == classes) size_[classes++] = 0;
        members_[k][size_[k]++] = c;
        class_of_[c] = k;
        any_ = any_ || size_[k] >= 2;
    }
}

bool ColourClasses::place_outcomes(uint8_t* area, int64_t area_bytes) {
    outcomes_ = reinterpret_cast<uint32_t*>(area);
    return area_bytes >= static_cast<int64_t>(sizeof(uint32_t)) * engine.code_space;
}

void ColourClasses::start_block(const int32_t* digits) {
    for (int32_t c = 0; c < colours_; ++c) {
        renamed_[c] = -1;
        used_[c] = 0;
    }
    // Renamed as they are met from the last position down, so the index is
    // folded on the way (position 0 at colour 0: the block's lowest code).
    int32_t index = 0;
    for (int32_t p = positions_ - 1; p >= 1; --p) {
        int32_t colour = digits[p];
        const int32_t k = class_of_[colour];
        if (size_[k] >= 2) {
            if (renamed_[colour] < 0) renamed_[colour] = members_[k][used_[k]++];
            colour = renamed_[colour];
        }
        index = index * colours_ + colour;
    }
    rest_index_ = index * colours_;
}

void ColourClasses::keep(int32_t code, const PartitionOutcome& outcome, int32_t flag) {
    if (outcome.rejected) {
        outcomes_[code] = rejected_bit;
        return;
    }
    outcomes_[code] = (flag != 0 ? flag_bit : 0) | (static_cast<uint32_t>(outcome.parts) & parts_mask) << parts_shift |
                      (static_cast<uint32_t>(outcome.worst) & worst_mask);
}

PartitionOutcome ColourClasses::kept(int32_t code, int32_t& flag) const {
    const uint32_t entry = outcomes_[code];
    flag = (entry & flag_bit) != 0 ? 1 : 0;
    if ((entry & rejected_bit) != 0) return {0, 0, true};
    return {static_cast<int32_t>(entry & worst_mask), static_cast<int32_t>(entry >> parts_shift & parts_mask), false};
}

}  // namespace vorel
