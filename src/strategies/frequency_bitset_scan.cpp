// The bitset form of the frequency scan, the hot loop of type 4: up to
// 100,000,000 codes per scan. The digits of the code at the cursor step down
// like an odometer, with no division and no tally; the score of positions 1
// and up is kept beside them and changes only when a borrow passes digit 0, so
// a candidate's score costs one lookup. Likewise the repeat profile of
// positions 1 and up is taken once for each block (the codes that differ only
// at position 0) when the first of its codes reaches the best score, and each code's
// distance follows from it in a few steps. Clear bytes of the bitset are skipped
// eight codes at a time (runs of clear words at once), moving the digits down
// by the number of codes skipped with a division or two per run, not per code.
#include <algorithm>
#include <cstring>

#include "engine/engine_state.h"
#include "strategies/frequency_scan.h"

namespace vorel {
namespace {

struct Odometer {
    int32_t positions;
    int32_t colours;
    int32_t digits[digit_slots];
    int32_t upper_score;  // sum over positions p >= 1 of cell_counts[digit p][p]
    // The profile of positions 1 and up; filled on first need after they change.
    bool upper_profile_stale;
    FrequencyRanking::UpperProfile upper_profile;

    void refresh_upper_score() {
        upper_profile_stale = true;
        upper_score = 0;
        for (int32_t p = 1; p < positions; ++p) upper_score += engine.cell_counts[digits[p]][p];
    }

    void set(int32_t index) {
        digits_of_index(static_cast<uint32_t>(index), positions, colours, digits);
        refresh_upper_score();
    }

    int32_t score() const { return upper_score + engine.cell_counts[digits[0]][0]; }

    // Ranks the code at the cursor, a candidate.
    void rank(FrequencyRanking& ranking, int32_t code) {
        const int32_t s = score();
        if (!ranking.reaches_best(s)) return;
        int32_t distance = 0;
        if (ranking.use_distance) {
            if (upper_profile_stale) {
                ranking.fill_upper_profile(digits, upper_profile);
                upper_profile_stale = false;
            }
            distance = ranking.distance_with_first(upper_profile, digits[0]);
        }
        ranking.offer(s, distance, code);
    }

    // One code down. A borrow out of the last position is dropped: it happens
    // only on the step from code_space, where every digit is 0, to code_space - 1.
    void step_down() {
        if (digits[0] != 0) {
            --digits[0];
            return;
        }
        const int32_t last = colours - 1;
        digits[0] = last;
        upper_profile_stale = true;
        for (int32_t p = 1; p < positions; ++p) {
            const int32_t d = digits[p];
            upper_score -= engine.cell_counts[d][p];
            if (d != 0) {
                digits[p] = d - 1;
                upper_score += engine.cell_counts[d - 1][p];
                return;
            }
            digits[p] = last;
            upper_score += engine.cell_counts[last][p];
        }
    }

    // `count` codes down at once. Each digit takes its borrow with one
    // division, and only the digits that change touch the upper score.
    void skip_down(int32_t count) {
        int32_t borrow = count;
        for (int32_t p = 0; p < positions && borrow != 0; ++p) {
            int32_t d = digits[p] - borrow;
            borrow = 0;
            if (d < 0) {
                borrow = (colours - 1 - d) / colours;
                d += borrow * colours;
            }
            if (p > 0) upper_score += engine.cell_counts[d][p] - engine.cell_counts[digits[p]][p];
            digits[p] = d;
        }
        upper_profile_stale = true;
    }
};

uint64_t load_word(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The number of clear bytes from `top` downward, at most `limit`: byte by byte
// to a word boundary, then 32 bytes at a time while they are all clear.
int32_t clear_bytes_below(const uint8_t* bits, int32_t top, int32_t limit) {
    int32_t run = 0;
    while (run < limit) {
        const int32_t byte = top - run;
        if (((byte + 1) & 7) == 0) {
            const uint8_t* end = bits + byte + 1;  // one past the bytes still to examine
            if (limit - run >= 32 &&
                (load_word(end - 8) | load_word(end - 16) | load_word(end - 24) | load_word(end - 32)) == 0) {
                run += 32;
                continue;
            }
            if (limit - run >= 8 && load_word(end - 8) == 0) {
                run += 8;
                continue;
            }
        }
        if (bits[byte] != 0) break;
        ++run;
    }
    return run;
}

}  // namespace

// One long function on purpose: the cursor, digits, budget and ranking stay in
// registers across the whole loop.
bool scan_bitset_codes(FrequencyRanking& ranking, int32_t budget) {
    const int32_t space = engine.code_space;
    const int32_t origin = engine.scan_origin;
    const uint8_t* bits = candidate_bits();
    int32_t cursor = engine.cursor;
    Odometer odometer{ranking.positions, ranking.colours, {}, 0, true, {}};
    odometer.set(cursor);
    bool ended = false;
    while (budget > 0) {
        if (cursor == 0) {
            cursor = space;
            odometer.set(0);  // code_space has the digits of 0 below its top position
        }
        // Codes the scan may still visit before it passes its origin.
        const int32_t ahead = cursor > origin ? cursor - origin : cursor;
        const int32_t room = std::min(ahead, budget);
        if ((cursor & 7) == 0 && room >= 8) {
            const int32_t byte_index = (cursor >> 3) - 1;
            const uint32_t byte = bits[byte_index];
            if (byte == 0) {
                const int32_t skipped = 8 * clear_bytes_below(bits, byte_index, room >> 3);
                cursor -= skipped;
                budget -= skipped;
                odometer.skip_down(skipped);
            } else {
                for (int32_t bit = 7; bit >= 0; --bit) {
                    --cursor;
                    odometer.step_down();
                    if ((byte >> bit) & 1u) odometer.rank(ranking, cursor);
                }
                budget -= 8;
            }
        } else {
            --cursor;
            odometer.step_down();
            --budget;
            if ((bits[cursor >> 3] >> (cursor & 7)) & 1u) odometer.rank(ranking, cursor);
        }
        if (cursor == origin) {
            ended = true;
            break;
        }
    }
    engine.cursor = cursor;
    for (int32_t p = 0; p < ranking.positions; ++p) engine.code_digits[p] = odometer.digits[p];
    return ended;
}

}  // namespace vorel
