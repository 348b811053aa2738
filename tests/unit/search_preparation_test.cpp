// The code tables of the preparations: layout, placement and the memory limit.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_state.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::enter_list_mode;
using testing::set_candidates;
using testing::set_game_parameters;
using testing::Status;

// Candidates: the `count` lowest codes (enough for a table-size test; no statistics).
void lowest_codes(int32_t positions, int32_t colours, int32_t count) {
    set_game_parameters(positions, positions, colours);
    std::memset(candidate_bits(), 0, static_cast<size_t>(engine.bitset_bytes));
    std::memset(candidate_bits(), 0xFF, static_cast<size_t>(count / 8));
    for (int32_t i = count / 8 * 8; i < count; ++i) candidate_bits()[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    engine.candidate_count = count;
}

int32_t prepare(int32_t type) {
    Status status;
    status[0] = 1234;
    tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
    return status[0];
}

TEST(SearchPreparation, MemoryLimitToTheByte) {
    struct Case {
        int32_t n, q, type, count;
        bool fits;
    };
    const Case cases[] = {
        // 400,000 bitset bytes + 25 x 484,000 = 12,500,000 exactly.
        {5, 20, 2, 484'000, true},
        {5, 20, 3, 484'000, true},
        {5, 20, 2, 484'001, false},
        // Type 0 keeps min(n, q) = 5 count bytes: 400,000 + 10 x 1,210,000.
        {5, 20, 0, 1'210'000, true},
        {5, 20, 0, 1'210'001, false},
        // 309,513 bitset bytes + 24 x 507,937 = 12,500,001: one byte too many.
        {5, 19, 2, 507'937, false},
        {5, 19, 2, 507'936, true},
    };
    for (const Case& c : cases) {
        lowest_codes(c.n, c.q, c.count);
        engine.best_worst = 77;
        engine.cursor = 55;
        engine.tie_count = 3;
        engine.code_table = 9;
        const int32_t word0 = prepare(c.type);
        SCOPED_TRACE(::testing::Message() << c.n << "x" << c.q << " type " << c.type << " count " << c.count);
        if (c.fits) {
            EXPECT_EQ(word0, c.type == 0 ? 0 : c.count);
            EXPECT_EQ(engine.best_worst, c.count + 1);
        } else {
            EXPECT_EQ(word0, -1);
            // A refusal changes nothing else.
            EXPECT_EQ(engine.best_worst, 77);
            EXPECT_EQ(engine.cursor, 55);
            EXPECT_EQ(engine.tie_count, 3);
            EXPECT_EQ(engine.code_table, 9);
        }
    }
    // Type 1 builds no table and is never refused for room.
    lowest_codes(5, 20, 1'210'001);
    EXPECT_EQ(prepare(1), 0);
}

TEST(SearchPreparation, ListModeTableMustFitToo) {
    // The list-mode table starts at byte 0: 25 x 500,000 fills the area.
    set_game_parameters(5, 5, 20);
    engine.list_mode = 1;
    for (int32_t i = 0; i < 500'000; ++i) engine.candidate_list[i] = 3'199'999 - i;
    engine.candidate_count = 500'000;
    EXPECT_EQ(prepare(2), 500'000);
    EXPECT_EQ(engine.code_table, 0);
    // Six positions: 26 x 480,770 = 12,500,020 does not fit and is refused like bitset mode.
    set_game_parameters(6, 6, 20);
    engine.list_mode = 1;
    engine.candidate_count = 480'770;
    EXPECT_EQ(prepare(3), -1);
    engine.candidate_count = 480'769;
    EXPECT_EQ(prepare(3), 480'769);
}

TEST(SearchPreparation, RecordLayoutAndPlacement) {
    // 4 x 6 after keeping three codes: 1295 (5 5 5 5), 7 (1 1 0 0), 0 (0 0 0 0).
    set_candidates(4, 4, 6, [](int32_t index) { return index == 1295 || index == 7 || index == 0; });
    EXPECT_EQ(prepare(2), 3);
    ASSERT_EQ(engine.code_table, engine.bitset_bytes);
    const uint8_t* t = engine.work_area + engine.code_table;
    const uint8_t want[3][10] = {
        {5, 5, 5, 5, 0, 0, 0, 0, 0, 64}, {1, 1, 0, 0, 32, 32, 0, 0, 0, 0}, {0, 0, 0, 0, 64, 0, 0, 0, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 10; ++b) EXPECT_EQ(t[r * 10 + b], want[r][b]) << r << " " << b;
    for (int b = 30; b < 62; ++b) EXPECT_EQ(t[b], 0) << "padding behind the table";
    EXPECT_EQ(engine.cursor, 3);
    EXPECT_EQ(engine.best_part_count, 0);
    EXPECT_EQ(engine.best_score, 0);
    EXPECT_EQ(engine.tie_end, 0);

    // Type 0: min(n, q) = 4 count bytes, same place, code_table left alone.
    engine.code_table = 12;
    EXPECT_EQ(prepare(0), 0);
    EXPECT_EQ(engine.code_table, 12);
    const uint8_t* t0 = engine.work_area + engine.bitset_bytes;
    const uint8_t want0[8] = {1, 1, 0, 0, 32, 32, 0, 0};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(t0[8 + b], want0[b]);

    // List mode: from byte 0, in list order, over the stale bitset.
    enter_list_mode();
    engine.candidate_list[0] = 7;
    engine.candidate_list[1] = 1295;
    engine.candidate_list[2] = 0;
    EXPECT_EQ(prepare(3), 3);
    EXPECT_EQ(engine.code_table, 0);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(engine.work_area[b], want[1][b]);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(engine.work_area[10 + b], want[0][b]);
}

TEST(SearchPreparation, InconsistentStateIsRefused) {
    // A bitset holding more candidates than the count (only outside the
    // protocol): no record is written past the room that was tested.
    lowest_codes(3, 4, 40);
    engine.candidate_count = 10;
    EXPECT_EQ(prepare(2), -1);
    // No game at all.
    engine.positions = 0;
    EXPECT_EQ(prepare(0), -1);
    EXPECT_EQ(prepare(2), -1);
    EXPECT_EQ(prepare(3), -1);
}

TEST(SearchPreparation, HalfFilteredSetIsRefused) {
    // A filter start call resets the count while the bitset still holds the
    // old set: until the pass has counted it again, the tables are refused.
    Status status;
    testing::start_game(status, 1, 1, 7);
    ASSERT_EQ(status[0], 7);
    status[0] = 0;
    tav2(status.data(), 0, 0, 0);
    for (const int32_t type : {0, 2, 3}) EXPECT_EQ(prepare(type), -1) << type;
    status[0] = 7;
    tav2(status.data(), 0, 0, 0);
    ASSERT_EQ(status[0], 6);
    EXPECT_EQ(prepare(3), 6);
}

}  // namespace
}  // namespace vorel
