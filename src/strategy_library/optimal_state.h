// What an optimal search has proven, as bytes for a state file, so that a
// stopped run can go on where it was. The file is read as untrusted input:
// its size, tag, game, checksum and every entry are checked, and anything
// amiss refuses the whole file with a reason.
//
// Layout (little-endian): the tag "vorelopt", a version (u32), positions,
// colours, max_repeat and the guess limit (i32 each, limit 0: none), the
// number of entries (u64), each entry's key (two u64), exact cost and lower
// bound (two i64), then an FNV-1a checksum (u64) of every byte before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "strategy_library/optimal_search.h"

namespace vorel::strategy_library::detail {

struct StateGame {
    int32_t positions = 0, colours = 0, max_repeat = 0, guess_limit = 0;
    friend bool operator==(const StateGame&, const StateGame&) = default;
};

std::string encode_state(const StateGame& game, const SolvedSets& solved);

// Fills `solved` from `bytes` written for `game`; empty when it did, else
// why not (and `solved` is left empty).
std::string decode_state(std::string_view bytes, const StateGame& game, SolvedSets& solved);

}  // namespace vorel::strategy_library::detail
