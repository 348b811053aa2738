// The running choice of the frequency strategy: score first (larger wins),
// then the distance of the code's repeat profile from the opening pattern's
// profile (smaller wins), then the code visited later.
#pragma once

#include <algorithm>
#include <cstdint>

#include "candidates/frequency_score.h"
#include "engine/engine_state.h"

namespace vorel {

// Everything a scan call needs to rank a candidate, copied out of the engine
// state once per call so that the hot loops work on locals.
//
// The repeat profile of a code counts, for each j in 0 .. open_positions, the
// colours whose open count (occurrences in the code minus fixed positions of
// that colour; fixed_count holds the latter negated during a scan) is j. The
// colours a code does not hold contribute the same to every profile, so they
// are folded into `base_bins` together with the negated pattern profile, and
// each code only moves its own colours out of their base bin.
struct FrequencyRanking {
    static constexpr int32_t value_bound = 64;  // far above any count of colours or positions

    int32_t positions = 0;
    int32_t colours = 0;
    int32_t open = 0;
    bool use_distance = false;
    int32_t absent_count[max_colours] = {};  // open count of a colour the code does not hold
    int32_t base_bins[digit_slots] = {};

    int32_t best_score = 0;
    int32_t best_distance = 0;
    int32_t best_code = 0;

    // positions and colours are already checked against the capacities.
    void load(int32_t positions_in, int32_t colours_in) {
        positions = positions_in;
        colours = colours_in;
        open = std::clamp(engine.open_positions, 0, max_positions);
        use_distance = engine.max_repeat > 1;
        // Clamped so that whatever another pass left in these arrays cannot overflow a sum.
        for (int32_t j = 0; j <= open; ++j)
            base_bins[j] = std::clamp(engine.guess_digits[j], -value_bound, value_bound);
        for (int32_t c = 0; c < colours; ++c) {
            absent_count[c] = std::clamp(engine.fixed_count[c], -value_bound, value_bound);
            if (in_profile(absent_count[c])) ++base_bins[absent_count[c]];
        }
        best_score = engine.best_score;
        best_distance = engine.best_distance;
        best_code = engine.current_code;
    }

    void store() const {
        engine.best_score = best_score;
        engine.best_distance = best_distance;
        engine.current_code = best_code;
    }

    bool in_profile(int32_t j) const { return j >= 0 && j <= open; }

    // Sum over the profile bins of |repeat profile - pattern profile|.
    int32_t profile_distance(const int32_t* digits) const {
        int32_t held[max_colours] = {};
        for (int32_t p = 0; p < positions; ++p) ++held[digits[p]];
        int32_t bins[digit_slots];
        for (int32_t j = 0; j <= open; ++j) bins[j] = base_bins[j];
        for (int32_t p = 0; p < positions; ++p) {
            const int32_t c = digits[p];
            if (held[c] == 0) continue;  // a colour held twice is moved once
            const int32_t absent = absent_count[c];
            if (in_profile(absent)) --bins[absent];
            if (in_profile(absent + held[c])) ++bins[absent + held[c]];
            held[c] = 0;
        }
        int32_t distance = 0;
        for (int32_t j = 0; j <= open; ++j) distance += magnitude(bins[j]);
        return distance;
    }

    // The profile of a code's positions 1 and up, from which the distance of
    // each code that differs from it only at position 0 follows in a few
    // steps. The bitset scan keeps one for each block of such codes.
    struct UpperProfile {
        int32_t held[max_colours];  // occurrences of each colour at positions 1 and up
        int32_t bins[digit_slots];  // repeat profile of those positions minus the pattern profile
        int32_t distance;           // sum of |bins|
    };

    void fill_upper_profile(const int32_t* digits, UpperProfile& upper) const {
        for (int32_t c = 0; c < colours; ++c) upper.held[c] = 0;
        for (int32_t p = 1; p < positions; ++p) ++upper.held[digits[p]];
        for (int32_t j = 0; j <= open; ++j) upper.bins[j] = base_bins[j];
        for (int32_t c = 0; c < colours; ++c) {
            if (upper.held[c] == 0) continue;
            if (in_profile(absent_count[c])) --upper.bins[absent_count[c]];
            if (in_profile(absent_count[c] + upper.held[c])) ++upper.bins[absent_count[c] + upper.held[c]];
        }
        upper.distance = 0;
        for (int32_t j = 0; j <= open; ++j) upper.distance += magnitude(upper.bins[j]);
    }

    // Equal to profile_distance of the code with colour `first` at position 0:
    // one more occurrence of that colour moves it from bin j to bin j + 1.
    int32_t distance_with_first(const UpperProfile& upper, int32_t first) const {
        const int32_t j = absent_count[first] + upper.held[first];
        int32_t distance = upper.distance;
        if (in_profile(j)) distance += magnitude(upper.bins[j] - 1) - magnitude(upper.bins[j]);
        if (in_profile(j + 1)) distance += magnitude(upper.bins[j + 1] + 1) - magnitude(upper.bins[j + 1]);
        return distance;
    }

    static int32_t magnitude(int32_t x) { return x < 0 ? -x : x; }

    bool reaches_best(int32_t score) const { return score >= best_score; }

    // Takes the code if it ranks at least as well as the best so far; `code`
    // identifies it in the scan's own form (index or list position).
    void offer(int32_t score, int32_t distance, int32_t code) {
        if (score == best_score && distance > best_distance) return;
        best_score = score;
        best_distance = distance;
        best_code = code;
    }

    void consider(int32_t score, const int32_t* digits, int32_t code) {
        if (!reaches_best(score)) return;
        offer(score, use_distance ? profile_distance(digits) : 0, code);
    }
};

}  // namespace vorel
