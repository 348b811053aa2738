// Random code tables for the evaluation tests: random codes of an n x q game
// as records with m count bytes, followed by the padding the builders write.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "search/code_table.h"

namespace vorel::testing {

inline void random_table(std::mt19937& rng, int32_t n, int32_t q, int32_t m, int32_t count, int32_t offset) {
    engine.positions = n;
    engine.colours = q;
    uint8_t* out = engine.work_area + offset;
    for (int32_t i = 0; i < count; ++i) {
        int32_t digits[digit_slots], tally[max_colours];
        for (int32_t p = 0; p < n; ++p) digits[p] = static_cast<int32_t>(rng() % static_cast<uint32_t>(m < q ? m : q));
        for (int32_t c = 0; c < max_colours; ++c) tally[c] = 0;
        for (int32_t p = 0; p < n; ++p) tally[digits[p]] += count_scale;
        for (int32_t p = 0; p < n; ++p) out[p] = static_cast<uint8_t>(digits[p]);
        for (int32_t c = 0; c < m; ++c) out[n + c] = static_cast<uint8_t>(tally[c]);
        out += n + m;
    }
    std::memset(out, 0, table_padding_bytes);
}

}  // namespace vorel::testing
