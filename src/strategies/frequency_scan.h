// The two forms of the frequency strategy's scan. Each visits up to `budget`
// codes (bitset mode) or list entries (list mode) from `cursor` on, ranks the
// candidates among them, and returns true when it visited the last code of the
// scan, the one at `scan_origin`. Callers have checked the game parameters and
// that cursor and scan_origin lie inside the scanned range.
#pragma once

#include <cstdint>

#include "strategies/frequency_record.h"

namespace vorel {

// Codes descending from cursor - 1, wrapping from 0 to code_space - 1.
bool scan_bitset_codes(FrequencyRanking& ranking, int32_t budget);

// Entries of candidate_list ascending from cursor, wrapping from `length` to 0.
bool scan_list_entries(FrequencyRanking& ranking, int32_t budget, int32_t length);

// Puts the base-`colours` digits of `index` into digits[0 .. positions-1].
inline void digits_of_index(uint32_t index, int32_t positions, int32_t colours, int32_t* digits) {
    const auto base = static_cast<uint32_t>(colours);
    for (int32_t p = 0; p < positions; ++p) {
        digits[p] = static_cast<int32_t>(index % base);
        index /= base;
    }
}

}  // namespace vorel
