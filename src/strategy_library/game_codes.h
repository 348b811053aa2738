// The admissible codes of one game as packed records for the partition
// evaluation, built once and then only read: one instance serves every
// thread of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorel::strategy_library {
class Game;
}

namespace vorel::strategy_library::detail {

// Bytes of zeros behind every record table, for the vector loads of the
// evaluation kernels that run past the last record.
inline constexpr int32_t record_padding = 32;

class GameCodes {
public:
    // The caller has checked the shape (strategy_library.cpp).
    GameCodes(int32_t positions, int32_t colours, int32_t max_repeat);

    int32_t positions() const { return positions_; }
    int32_t colours() const { return colours_; }
    int32_t max_repeat() const { return max_repeat_; }
    int32_t code_space() const { return code_space_; }
    int32_t record_bytes() const { return positions_ + colours_; }

    // Admissible codes, lowest index first.
    const std::vector<int32_t>& codes() const { return codes_; }
    // The rank of a code among the admissible ones, or -1 for an inadmissible code.
    int32_t rank_of(int32_t code) const { return rank_[static_cast<size_t>(code)]; }
    // The record of the admissible code of rank `rank` (n digits, then 16 x each colour's count).
    const uint8_t* record(int32_t rank) const { return records_.data() + static_cast<size_t>(rank) * record_bytes(); }

    // The answer's cell in a partition table: 16 x total hits + exact hits.
    int32_t cell(int32_t guess_rank, int32_t secret_rank) const;

    // Bit c set when some code of `ranks` holds colour c.
    uint32_t held_colours(std::span<const int32_t> ranks) const;

    // Largest number of distinct answers one guess can get: every (exact,
    // total) pair with exact <= total <= n except (n-1, n).
    int32_t answer_count() const;

private:
    int32_t positions_, colours_, max_repeat_, code_space_;
    std::vector<int32_t> codes_;
    std::vector<int32_t> rank_;
    std::vector<uint8_t> records_;
};

// The records of a library Game (strategy_library.cpp), for the library's
// own rooms that work on ranks.
const GameCodes& game_codes(const Game& game);

}  // namespace vorel::strategy_library::detail
