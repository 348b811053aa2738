// Bit operations on candidate_bits: code i is bit (i mod 8) of byte (i div 8),
// the least significant bit of a byte standing for the lowest index in it.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace vorel {

inline bool bit_test(int32_t index) { return (candidate_bits()[index >> 3] >> (index & 7)) & 1u; }

inline void bit_set(int32_t index) {
    candidate_bits()[index >> 3] = static_cast<uint8_t>(candidate_bits()[index >> 3] | (1u << (index & 7)));
}

inline void bit_clear(int32_t index) {
    candidate_bits()[index >> 3] = static_cast<uint8_t>(candidate_bits()[index >> 3] & ~(1u << (index & 7)));
}

}  // namespace vorel
