#include "search/colour_classes.h"

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/descending_list.h"
#include "engine/engine_state.h"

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

void ColourClasses::find(const uint8_t* records, int32_t count, int32_t record_bytes) {
    positions_ = engine.positions;
    colours_ = engine.colours;
    any_ = false;
    int32_t classes = 0;
    // Highest colour first, so that each class lists its colours highest first.
    for (int32_t c = colours_ - 1; c >= 0; --c) {
        int32_t k = 0;
        while (k < classes && !swap_keeps_set(records, count, record_bytes, members_[k][0], c)) ++k;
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

int32_t ColourClasses::family_top(int32_t x) const {
    const int32_t k = class_of_[x];
    int32_t colour = x;
    // A colour of the class not met in the rest takes the next one handed out.
    if (size_[k] >= 2) colour = renamed_[x] >= 0 ? renamed_[x] : members_[k][used_[k]];
    return rest_index_ + colour;
}

bool ColourClasses::met_before(int32_t a, int32_t b, int32_t origin, int32_t code_space) {
    const auto place = [&](int32_t code) {  // how many codes of the lap come before `code`
        const int64_t behind = static_cast<int64_t>(origin) - 1 - code;
        return behind >= 0 ? behind : behind + code_space;
    };
    return place(a) < place(b);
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
