// Code tables built from the candidate list, which follow the list's blocks
// with an odometer, hold exactly the records of the plain definition: each
// entry's digits by division, then 16 x the count of every colour, padding
// of zeros behind the last record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "search/code_table.h"
#include "support/candidate_set.h"

namespace vorel {
namespace {

std::vector<uint8_t> plain_table(const std::vector<int32_t>& list, int32_t colour_bytes) {
    const int32_t n = engine.positions, q = engine.colours;
    std::vector<uint8_t> table;
    for (const int32_t code : list) {
        int32_t digits[digit_slots], tally[max_colours];
        split_index(code, n, q, digits, tally);
        for (int32_t p = 0; p < n; ++p) table.push_back(static_cast<uint8_t>(digits[p]));
        for (int32_t c = 0; c < colour_bytes; ++c) table.push_back(static_cast<uint8_t>(16 * tally[c]));
    }
    table.insert(table.end(), table_padding_bytes, 0);
    return table;
}

TEST(CodeTable, ListTablesMatchThePlainRecords) {
    struct Shape {
        int32_t n, q;
    };
    const Shape shapes[] = {{1, 5}, {4, 6}, {5, 8}, {6, 9}, {8, 10}, {3, 20}};
    std::mt19937 random(7);
    for (const Shape& shape : shapes) {
        testing::set_game_parameters(shape.n, shape.n, shape.q);
        for (int trial = 0; trial < 6; ++trial) {
            // Dense runs and wide gaps, so that the odometer walks and the splits both occur.
            std::set<int32_t> codes;
            const int32_t wanted = std::min<int32_t>(engine.code_space, trial % 2 == 0 ? 40 : 3000);
            const int32_t spread = trial < 2 ? engine.code_space : std::max(engine.code_space / 50, 1);
            const int32_t base = std::uniform_int_distribution<int32_t>(0, engine.code_space - spread)(random);
            while (static_cast<int32_t>(codes.size()) < std::min(wanted, spread))
                codes.insert(base + std::uniform_int_distribution<int32_t>(0, spread - 1)(random));
            const std::vector<int32_t> list(codes.rbegin(), codes.rend());
            std::copy(list.begin(), list.end(), engine.candidate_list);
            const auto count = static_cast<int32_t>(list.size());
            for (const int32_t colour_bytes : {engine.colours, std::min(engine.positions, engine.colours)}) {
                std::memset(engine.work_area, 0xAB, static_cast<size_t>(count) * 28 + 64);
                build_table_from_list(0, colour_bytes, count);
                const std::vector<uint8_t> expected = plain_table(list, colour_bytes);
                const std::vector<uint8_t> built(engine.work_area, engine.work_area + expected.size());
                EXPECT_EQ(built, expected) << shape.n << "x" << shape.q << " trial " << trial << ", " << count
                                           << " entries, " << colour_bytes << " count bytes";
            }
        }
    }
}

}  // namespace
}  // namespace vorel
