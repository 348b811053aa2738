// The answer cells the block evaluation's vector lanes count in
// (block_evaluation.cpp, and its lane rounds in simd/), and the totals the
// lanes are emptied into.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"

namespace vorel {

// The cells an answer of an n-position game can fall in (16 x total + n -
// exact, exact at most total, never n - 1 exact with n total), each repeated
// over a 32-byte register for the comparisons.
inline constexpr int32_t most_answer_cells = (max_positions + 1) * (max_positions + 2) / 2 - 1;
struct AnswerCells {
    int32_t count;
    uint8_t cell[most_answer_cells];
    alignas(32) uint8_t repeated[most_answer_cells][32];
};
struct AnswerCellTable {
    AnswerCells of[max_positions + 1];
};
constexpr AnswerCellTable make_answer_cells() {
    AnswerCellTable table{};
    for (int32_t n = 1; n <= max_positions; ++n) {
        AnswerCells& a = table.of[n];
        for (int32_t total = 0; total <= n; ++total)
            for (int32_t exact = 0; exact <= total; ++exact) {
                if (total == n && exact == n - 1) continue;
                const auto cell = static_cast<uint8_t>(count_scale * total + n - exact);
                a.cell[a.count] = cell;
                for (uint8_t& byte : a.repeated[a.count]) byte = cell;
                ++a.count;
            }
    }
    return table;
}

// Per answer cell: the records counted into the totals, and the byte lanes
// still to be added.
struct LaneTotals {
    uint32_t total[most_answer_cells];
};

}  // namespace vorel
