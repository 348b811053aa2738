// The statistics a new game starts with and the words the report writes.
#include <gtest/gtest.h>

#include "candidates/candidate_statistics.h"
#include "support/candidate_model.h"

namespace vorel {
namespace {

using testing::Status;

struct ReportCase {
    int32_t n, k, q;
    int32_t count, fixed, low, high, cell;
};

const ReportCase report_cases[] = {
    {4, 1, 6, 360, 6, 0, 1, 60},    // several colours everywhere
    {3, 3, 1, 1, 0, 3, 3, 1},       // colour 0 fixed at every position
    {4, 6, 6, 1296, 6, 0, 6, 216},  // colour_max is k even beyond n
    {3, 1, 2, 0, 0, 2, 1, 0},       // empty set: the formulas still apply
    {2, 1, 3, 6, 3, 0, 1, 2},
};

TEST(CandidateStatistics, SetupReportWritesOnlyTheGameWords) {
    for (const ReportCase& c : report_cases) {
        for (int32_t flags : {0, VOREL_SETUP_SUBSET_SWEEP}) {
            SCOPED_TRACE(::testing::Message() << c.n << "x" << c.q << " k" << c.k);
            Status status;
            status.fill(-7);
            testing::start_game(status, c.n, c.k, c.q, flags);
            Status expected;
            expected.fill(-7);
            expected[0] = c.count;
            expected[1] = status[1];
            for (int32_t p = 0; p < c.n; ++p) {
                expected[VOREL_STATUS_FIXED_COLOUR + p] = c.fixed;
                EXPECT_EQ(engine.fixed_colour[p], c.fixed);
                for (int32_t q = 0; q < c.q; ++q) expected[VOREL_STATUS_CELL(p, q)] = c.cell;
            }
            for (int32_t q = 0; q < c.q; ++q) {
                expected[VOREL_STATUS_COLOUR_MIN + q] = c.low;
                expected[VOREL_STATUS_COLOUR_MAX + q] = c.high;
            }
            EXPECT_EQ(testing::status_words(status), testing::status_words(expected));
        }
    }
}

TEST(CandidateStatistics, FixedColourCountsTheColoursPresent) {
    engine.positions = 3;
    engine.colours = 4;
    for (auto& row : engine.cell_counts)
        for (int32_t& cell : row) cell = 0;
    engine.cell_counts[2][0] = 5;                                // one colour: fixed
    engine.cell_counts[0][1] = 1, engine.cell_counts[3][1] = 4;  // two: open
    Status status;
    report_status(status.data());
    EXPECT_EQ(status[2], 2);
    EXPECT_EQ(status[3], 4);
    EXPECT_EQ(status[4], 0);
    EXPECT_EQ(status[5], Status()[5]);  // position 3 is no position of this game
    EXPECT_EQ(engine.fixed_colour[0], 2);
}

}  // namespace
}  // namespace vorel
