// The candidate bitset seen as blocks: block b holds the q codes b * q + d that
// differ only in the colour d at position 0. Sweeps that handle a block at a
// time do the work of positions 1 .. n-1 once per block instead of once per
// code, and skip empty blocks whole.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/engine_state.h"

namespace vorel {

inline int32_t candidate_blocks() { return engine.code_space / engine.colours; }

// The q bits of `block` (bit d: code block * q + d). q <= 20, so one 32-bit window
// at any bit offset holds them; the window may reach three bytes past the
// bitset, which stay inside work_area and are masked off.
inline uint32_t candidate_block_bits(int32_t block) {
    const int64_t first = static_cast<int64_t>(block) * engine.colours;
    uint32_t window;
    std::memcpy(&window, candidate_bits() + (first >> 3), sizeof window);
    return (window >> (first & 7)) & ((1u << engine.colours) - 1u);
}

}  // namespace vorel
