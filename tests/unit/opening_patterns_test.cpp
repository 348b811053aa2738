// The opening pattern table: its stated invariant, where it holds no pattern,
// and the decoding of a pattern byte.
#include <gtest/gtest.h>

#include <vector>

#include "strategies/opening_patterns.h"

namespace vorel {
namespace {

std::vector<int32_t> decoded(uint8_t byte, int32_t slots) {
    std::vector<int32_t> out(static_cast<size_t>(slots));
    decode_pattern(byte, slots, out.data());
    return out;
}

TEST(OpeningPatterns, DecodesRelativeColoursTowardSlotZero) {
    EXPECT_EQ(decoded(0x00, 4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(decoded(0x02, 4), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(decoded(0x07, 4), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(decoded(0x0E, 5), (std::vector<int32_t>{3, 2, 1, 0, 0}));
    EXPECT_EQ(decoded(0xFF, 3), (std::vector<int32_t>{2, 1, 0}));  // only bits 0 .. slots-2 are read
    EXPECT_EQ(decoded(0x00, 1), (std::vector<int32_t>{0}));
}

TEST(OpeningPatterns, WorkedBytes) {
    EXPECT_EQ(pattern_byte(6, 4, 4), 0x02);
    EXPECT_EQ(pattern_byte(6, 4, 2), 0x02);
    EXPECT_EQ(pattern_byte(6, 4, 1), 0x07);
    EXPECT_EQ(pattern_byte(8, 5, 5), 0x0E);
    EXPECT_EQ(pattern_byte(20, 6, 1), 0x1F);  // the last row block
    EXPECT_EQ(pattern_byte(10, 8, 8), 0x2A);
}

TEST(OpeningPatterns, OutOfTableTriplesHaveNoPattern) {
    for (const auto& [l, o, r] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {0, 4, 4}, {21, 4, 4}, {-1, 1, 1}, {6, 0, 1}, {6, 9, 1}, {6, 4, 0}, {6, 4, 9}, {6, -3, 2}}) {
        EXPECT_EQ(pattern_byte(l, o, r), no_pattern) << l << " " << o << " " << r;
    }
}

// Every pattern uses at most `live` relative colours, none in more than `cap`
// slots; no pattern stands exactly where no consistent candidate set can be.
TEST(OpeningPatterns, InvariantAndPlacesWithoutPattern) {
    for (int32_t live = 1; live <= 20; ++live) {
        for (int32_t open = 1; open <= 8; ++open) {
            int64_t power = 1;
            for (int32_t i = 0; i < open; ++i) power *= live;
            for (int32_t cap = 1; cap <= 8; ++cap) {
                const uint8_t byte = pattern_byte(live, open, cap);
                const bool none_expected = cap > open || live * cap < open || power > 100'000'000;
                EXPECT_EQ(byte == no_pattern, none_expected) << live << " " << open << " " << cap;
                if (byte == no_pattern) continue;
                int32_t slots_of[8] = {};
                int32_t used = 0;
                for (int32_t relative : decoded(byte, open)) used = std::max(used, relative + 1), ++slots_of[relative];
                EXPECT_LE(used, live) << live << " " << open << " " << cap;
                for (int32_t count : slots_of) EXPECT_LE(count, cap) << live << " " << open << " " << cap;
            }
        }
    }
}

}  // namespace
}  // namespace vorel
