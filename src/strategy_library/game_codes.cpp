/*
 * Enumerates every code of a game once, keeps those whose colour counts stay within the repeat
 * limit, and packs each into a byte record. The two lookup tables run opposite ways, code to rank
 * and rank to record, and comparing two records yields the answer cell.
 */
#include "strategy_library/game_codes.h"

namespace vorel::strategy_library::detail {

GameCodes::GameCodes(int32_t positions, int32_t colours, int32_t max_repeat)
    : positions_(positions), colours_(colours), max_repeat_(max_repeat), code_space_(1) {
    for (int32_t p = 0; p < positions; ++p) code_space_ *= colours;
    rank_.assign(static_cast<size_t>(code_space_), -1);
    // The fixed arrays limit the shape to 8 positions and 20 colours.
    int32_t digits[8] = {};
    // Code 0 is colour 0 at every position, so its tally starts full.
    int32_t tally[20] = {positions};
    for (int32_t code = 0; code < code_space_; ++code) {
        bool admissible = true;
        for (int32_t c = 0; c < colours; ++c) admissible = admissible && tally[c] <= max_repeat;
        if (admissible) {
            rank_[static_cast<size_t>(code)] = static_cast<int32_t>(codes_.size());
            codes_.push_back(code);
            for (int32_t p = 0; p < positions; ++p) records_.push_back(static_cast<uint8_t>(digits[p]));
            for (int32_t c = 0; c < colours; ++c) records_.push_back(static_cast<uint8_t>(16 * tally[c]));
        }
        // Next code: an odometer on the digits, position 0 the fastest.
        for (int32_t p = 0; p < positions; ++p) {
            int32_t& d = digits[p];
            --tally[d];
            if (d + 1 < colours) {
                ++d;
                ++tally[d];
                break;
            }
            // The digit wraps and carries on: with 3 colours, digits 2,0 (code 2) become 0,1 (code
            // 3).
            d = 0;
            ++tally[0];
        }
    }
    records_.resize(records_.size() + record_padding, 0);
}

int32_t GameCodes::cell(int32_t guess_rank, int32_t secret_rank) const {
    const uint8_t* g = record(guess_rank);
    const uint8_t* s = record(secret_rank);
    int32_t value = 0;
    for (int32_t p = 0; p < positions_; ++p) value += g[p] == s[p];
    // Counts are stored times 16, so the minima add total hits above the exact ones: 0,0,1 against
    // 0,1,1 gives 2 exact and 2 total, 34.
    for (int32_t b = positions_; b < record_bytes(); ++b) value += g[b] < s[b] ? g[b] : s[b];
    return value;
}

uint32_t GameCodes::held_colours(std::span<const int32_t> ranks) const {
    const uint32_t all = (uint32_t{1} << colours_) - 1;
    uint32_t held = 0;
    for (const int32_t rank : ranks) {
        const uint8_t* counts = record(rank) + positions_;
        for (int32_t c = 0; c < colours_; ++c) held |= static_cast<uint32_t>(counts[c] != 0) << c;
        if (held == all) break;
    }
    return held;
}

int32_t GameCodes::answer_count() const {
    const int32_t n = positions_;
    // For n = 4 this is 15 - 1 = 14.
    return (n + 1) * (n + 2) / 2 - (n >= 1 ? 1 : 0);
}

}  // namespace vorel::strategy_library::detail
