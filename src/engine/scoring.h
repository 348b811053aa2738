// The scoring rule. An answer is carried as (exact hits, total hits); colour
// hits are total minus exact. Total hits are the sum over colours of the
// smaller of the two codes' counts of that colour, so the rule is symmetric.
#pragma once

#include <cstdint>

namespace vorel {

struct Answer {
    int32_t exact_hits;
    int32_t total_hits;
    friend bool operator==(const Answer&, const Answer&) = default;
};

inline int32_t exact_hits(const int32_t* guess_digits, const int32_t* code_digits, int32_t positions) {
    int32_t exact = 0;
    for (int32_t p = 0; p < positions; ++p) exact += guess_digits[p] == code_digits[p];
    return exact;
}

inline int32_t total_hits(const int32_t* guess_tally, const int32_t* code_tally, int32_t colours) {
    int32_t total = 0;
    for (int32_t c = 0; c < colours; ++c) total += guess_tally[c] < code_tally[c] ? guess_tally[c] : code_tally[c];
    return total;
}

inline Answer score(const int32_t* guess_digits, const int32_t* guess_tally, const int32_t* code_digits,
                    const int32_t* code_tally, int32_t positions, int32_t colours) {
    return {exact_hits(guess_digits, code_digits, positions), total_hits(guess_tally, code_tally, colours)};
}

// Scores two code indexes directly (divides; for tests and cold paths only).
Answer score_indexes(int32_t guess, int32_t code, int32_t positions, int32_t colours);

}  // namespace vorel
