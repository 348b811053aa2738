// Tables that let the list filter test a code without splitting it digit by
// digit, laid over the engine state's filter scratch.
//
// A code index is cut by one multiplication into its low half (positions
// 0 .. low_digits-1) and its high half (the rest). For each value of a half
// there is one record of record_bytes bytes: byte c (c < colours) counts the
// occurrences of colour c in that half, and the last byte holds 16 times the
// half's exact hits against the guess. The byte sums of a low and a high
// record are then the code's colour tally and 16 times its exact hits, so
// that the sum over colours of min(tally, guess tally), plus that last byte,
// is total hits + 16 * exact hits in one number (both at most 8, and the sum
// at most 136, so no byte overflows).
//
// One more high record stands past the last high value: an index at or past
// the code space, clamped to the code space, finds it, and its exact-hits
// byte of 160 puts every sum it takes part in above the largest real one.
//
// Beside the records, one survivor counter per half value: the filter counts
// its survivors per half there and turns the counters into cell counts at the
// end of each call (leaving them zero again).
//
// The tables depend only on the game's shape and the guess digits, which the
// header records; the list filter alone writes this scratch, so a call that
// finds the header matching its own pass can use the tables as they are, and
// any other call builds them afresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine_state.h"
#include "engine/state_capacities.h"

namespace vorel {

// How a game of `positions` x `colours` is cut into halves, and what its tables take.
struct HalfSplit {
    int32_t low_digits = 0;
    int32_t low_values = 1;   // colours ^ low_digits
    int32_t high_values = 1;  // colours ^ (positions - low_digits)
    int32_t record_bytes = 16;

    static constexpr HalfSplit of(int32_t positions, int32_t colours) {
        HalfSplit split;
        split.low_digits = positions / 2;
        for (int32_t p = 0; p < positions; ++p)
            (p < split.low_digits ? split.low_values : split.high_values) *= colours;
        // Colour lanes plus the exact-hits byte: one 16-byte vector up to 15 colours, two above.
        split.record_bytes = colours < 16 ? 16 : 32;
        return split;
    }
    constexpr int32_t values() const { return low_values + high_values; }
    constexpr int64_t record_area() const { return int64_t{values() + 1} * record_bytes; }
    constexpr int64_t count_area() const { return int64_t{values()} * 4; }
};

// Division of a code index by low_values through one multiplication: with
// s = 27 + ceil(log2 d) and m = ceil(2^s / d), floor(x * m / 2^s) = floor(x / d)
// for every x below 2^27, since x * (m * d - 2^s) < 2^27 * d <= 2^s. m stays
// at most 2^28, so the product stays below 2^55.
struct HalfDivider {
    uint32_t magic = 1;
    int32_t shift = 0;

    static HalfDivider of(int32_t divisor) {
        HalfDivider d;
        int32_t bits = 0;
        while ((int64_t{1} << bits) < divisor) ++bits;
        d.shift = 27 + bits;
        d.magic = static_cast<uint32_t>(((uint64_t{1} << d.shift) + static_cast<uint64_t>(divisor) - 1) /
                                        static_cast<uint64_t>(divisor));
        return d;
    }
    // x in 0 .. 2^27 - 1.
    int32_t quotient(int32_t x) const {
        return static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(x)) * magic) >> shift);
    }
};

struct ListFilterTables {
    // The key: the tables hold records for this shape and these guess digits.
    int32_t built;  // 0 in a fresh state: nothing is built
    int32_t positions;
    int32_t colours;
    int32_t guess_digit[max_positions];

    HalfSplit split;
    HalfDivider divider;

    static constexpr int32_t header_bytes = 128;
    alignas(64) uint8_t area[filter_scratch_bytes - header_bytes];

    static constexpr uint8_t outside_exact_byte = 160;

    uint8_t* low_records() { return area; }
    uint8_t* high_records() { return area + split.low_values * split.record_bytes; }
    uint32_t* low_counts() { return reinterpret_cast<uint32_t*>(area + split.record_area()); }
    uint32_t* high_counts() { return low_counts() + split.low_values; }
};

// Every game inside the limits has room for its tables.
constexpr bool every_game_fits_the_filter_scratch() {
    for (int32_t n = 1; n <= max_positions; ++n) {
        for (int32_t q = 1; q <= max_colours; ++q) {
            int64_t space = 1;
            for (int32_t p = 0; p < n; ++p) space *= q;
            if (space > max_code_space) break;
            const HalfSplit split = HalfSplit::of(n, q);
            if (split.record_area() + split.count_area() > static_cast<int64_t>(sizeof(ListFilterTables::area)))
                return false;
        }
    }
    return true;
}
static_assert(every_game_fits_the_filter_scratch(), "the list filter's tables of the largest games fit");
static_assert(offsetof(ListFilterTables, area) <= ListFilterTables::header_bytes, "the header fits its bytes");

inline ListFilterTables& list_filter_tables() { return scratch_as<ListFilterTables>(engine.filter_scratch); }

// Makes the tables describe this game and these guess digits (n digits, each
// below colours); a matching header keeps them as they are.
ListFilterTables& list_filter_tables_for(int32_t positions, int32_t colours, const int32_t* guess_digit);

// Adds the survivor counters into cells[colour][position] and clears them.
void spread_survivor_counts(ListFilterTables& tables, int32_t (&cells)[max_colours][max_positions]);

}  // namespace vorel
