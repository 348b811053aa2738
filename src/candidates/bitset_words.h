// candidate_bits seen as 64-bit words: bit i of word w is code 64 w + i.
//
// The passes over the code space test and rewrite whole words so that a word
// without candidates costs a single test. The last word may reach past
// bitset_bytes; it stays inside work_area, whose size is a multiple of 8 plus
// a slack, and the bits past code_space are 0 and are never set.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/engine_state.h"

namespace vorel {

static_assert(std::endian::native == std::endian::little, "bit i of a word must be bit i mod 8 of byte i div 8");

inline uint64_t load_bit_word(int32_t word) {
    uint64_t value;
    std::memcpy(&value, candidate_bits() + 8 * static_cast<int64_t>(word), sizeof value);
    return value;
}

inline void store_bit_word(int32_t word, uint64_t value) {
    std::memcpy(candidate_bits() + 8 * static_cast<int64_t>(word), &value, sizeof value);
}

// The bits of word `word` that stand for codes lo .. hi-1 (lo < hi, the word
// holding at least one of them).
inline uint64_t word_range_mask(int32_t word, int32_t lo, int32_t hi) {
    const int32_t first = word * 64;
    const int32_t from = lo > first ? lo - first : 0;
    const int32_t to = hi - first < 64 ? hi - first : 64;
    const uint64_t below_to = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    return below_to & ~((uint64_t{1} << from) - 1);
}

// A block's q bits (bit d = digit 0 equal to d) placed at `offset` in a word,
// offset from -(q-1) to 63; bits outside the word drop out.
inline uint64_t place_block_bits(uint32_t block_bits, int32_t offset) {
    return offset >= 0 ? static_cast<uint64_t>(block_bits) << offset : static_cast<uint64_t>(block_bits) >> -offset;
}

// The inverse: the block's bits that lie in `word_bits`.
inline uint32_t take_block_bits(uint64_t word_bits, int32_t offset, uint32_t block_mask) {
    const uint64_t moved = offset >= 0 ? word_bits >> offset : word_bits << -offset;
    return static_cast<uint32_t>(moved) & block_mask;
}

}  // namespace vorel
