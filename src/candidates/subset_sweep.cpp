// Build pass by subset sweep: a marker pass over the sets of positions, from
// the mask 2^n - 1 down to 0, that strikes out one family of codes per call.
//
// The family of a set M of k+1 positions is every code whose positions in M
// share one colour; clearing all families leaves exactly the codes with no
// colour more than k times. A family is walked by an odometer of m = n - k
// digits, one per position outside M and one for the common colour, whose
// place values turn the digits straight into the code index.
#include <bit>

#include "candidates/candidate_statistics.h"
#include "candidates/setup_passes.h"
#include "engine/candidate_bitset.h"
#include "engine/engine_state.h"
#include "vorel.h"

namespace vorel {

namespace {

// The width of the struck sets, max_repeat + 1; no mask is that wide when
// max_repeat reaches the positions. A negative max_repeat (outside the game
// limits) strikes like 0, so that the set ends empty as with the code sweep.
int32_t struck_width() {
    const int32_t k = engine.max_repeat;
    if (k < 0) return 1;
    return k >= engine.positions ? engine.positions + 1 : k + 1;
}

// Clears the bit of every code whose positions in `mask` hold one colour. The
// odometer runs on locals (byte stores could alias engine arrays) and is left
// in code_digits (digits), colour_tally (place values) and guess_digits (spans).
void strike_family(int32_t mask) {
    const int32_t n = engine.positions;
    const int32_t q = engine.colours;
    const int32_t m = n - std::popcount(static_cast<uint32_t>(mask)) + 1;
    int32_t digit[digit_slots] = {};
    int32_t place[digit_slots] = {};
    int32_t span[digit_slots] = {};
    int32_t power = 1;
    int32_t next = 0;
    for (int32_t p = 0; p < n; ++p, power *= q) {
        if (mask >> p & 1) {
            place[m - 1] += power;  // the common colour stands on every position of the mask
        } else {
            place[next++] = power;
        }
    }
    digit[m] = 1;  // the stop digit, place 0
    int32_t members = 1;
    for (int32_t j = 0; j < m; ++j) {
        span[j] = place[j] * (q - 1);
        members *= q;
    }

    int32_t index = 0;
    for (int32_t visit = 0; visit < members; ++visit) {
        int32_t j = 0;
        while (digit[j] == 0) {
            index += span[j];
            digit[j] = q - 1;
            ++j;
        }
        --digit[j];
        index -= place[j];
        bit_clear(index);
    }
    for (int32_t j = 0; j <= m; ++j) {
        engine.code_digits[j] = digit[j];
        engine.colour_tally[j] = place[j];
        if (j < m) engine.guess_digits[j] = span[j];
    }
}

void complete_subset_sweep(int32_t* status) {
    engine.current_code = lowest_admissible_code(engine.positions, engine.max_repeat, engine.colours);
    finish_setup(status);
}

}  // namespace

int32_t lowest_admissible_code(int32_t positions, int32_t max_repeat, int32_t colours) {
    int64_t index = 0;
    for (int32_t p = positions - 1; p >= 0; --p) {
        const int32_t colour = max_repeat <= 0 ? 0 : (positions - 1 - p) / max_repeat;
        index = index * colours + colour;
    }
    // Within the game limits the value fits (each colour is below 8, so it stays
    // below 8 q^n / (q - 1)); the guard only keeps a stray game from overflowing.
    return index <= INT32_MAX ? static_cast<int32_t>(index) : INT32_MAX;
}

void build_by_subset_sweep(int32_t* status) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    const int32_t all = (1 << engine.positions) - 1;
    if (engine.cursor < 0) {  // the sweep has ended: report again
        complete_subset_sweep(status);
        return;
    }
    if (engine.cursor > all) engine.cursor = all;  // a cursor left by another pass
    const int32_t width = struck_width();
    for (;;) {
        const int32_t mask = engine.cursor;
        const bool struck = std::popcount(static_cast<uint32_t>(mask)) == width;
        if (struck) strike_family(mask);
        engine.cursor = mask - 1;
        if (mask == 0) {
            complete_subset_sweep(status);
            return;
        }
        if (struck) return;
    }
}

}  // namespace vorel
