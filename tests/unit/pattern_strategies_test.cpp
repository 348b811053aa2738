// Types 0 and 1: canonical patterns, their evaluation and the chosen pattern.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "engine/engine_state.h"
#include "search/canonical_pattern.h"
#include "search/pattern_sweep.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::answer_candidates;
using testing::enter_list_mode;
using testing::run_search;
using testing::set_all_admissible;
using testing::set_candidates;
using testing::set_game_parameters;
using testing::Status;

std::vector<int32_t> admissible_masks(int32_t n, int32_t k, int32_t q) {
    set_game_parameters(n, k, q);
    std::vector<int32_t> masks;
    for (int32_t mask = top_pattern_mask(n); mask >= 0; --mask)
        if (pattern_of_mask(mask).admissible) masks.push_back(mask);
    return masks;
}

TEST(CanonicalPattern, AdmissibleMasks) {
    struct Case {
        int32_t n, k, q;
        std::vector<int32_t> masks;
    };
    const Case cases[] = {
        {4, 4, 6, {7, 3, 2, 1, 0}},
        {4, 4, 3, {3, 2, 1, 0}},  // mask 7 needs four colours
        {1, 1, 1, {0}},
        {4, 1, 6, {7}},  // limit 1: all colours different
        {3, 1, 2, {}},   // no admissible code at all
    };
    for (const Case& c : cases) EXPECT_EQ(admissible_masks(c.n, c.k, c.q), c.masks) << c.n << c.k << c.q;
    EXPECT_EQ(admissible_masks(8, 8, 8).size(), 22u);  // one per partition of 8

    set_game_parameters(4, 4, 6);
    const CanonicalPattern p = pattern_of_mask(3);
    EXPECT_EQ(std::vector<int32_t>(p.digits, p.digits + 4), (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(p.counts[0], 2);
    EXPECT_FALSE(pattern_of_mask(6).admissible);  // runs would get shorter towards the end
}

// Drives the continuation calls one by one and records best_worst and
// best_part_count after each: with every pattern taken in turn (a worse one
// is rejected), the sequence shows the evaluations.
struct PatternRun {
    int32_t result;
    int32_t calls;
};

PatternRun run_patterns(int32_t type, int32_t budget = 1) {
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
    EXPECT_EQ(status[0], 0);
    PatternRun run{0, 0};
    do {
        status[0] = budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, type, 0);
        ++run.calls;
    } while (status[0] == VOREL_PENDING && run.calls < 1000);
    EXPECT_EQ(status[0], engine.candidate_count);
    run.result = status[1];
    EXPECT_EQ(engine.current_code, status[1]);
    EXPECT_EQ(engine.cursor, -1);
    return run;
}

TEST(PatternStrategies, FourBySixAllCodes) {
    // Worst cases and part counts of the five patterns, with every code a
    // candidate; both types visit them in mask order 7, 3, 2, 1, 0.
    const int32_t worst[] = {312, 276, 256, 317, 625};
    const int32_t parts[] = {14, 14, 13, 11, 5};
    for (int32_t type : {0, 1}) {
        for (bool list_mode : {false, true}) {
            set_all_admissible(4, 4, 6);
            if (list_mode) enter_list_mode();
            Status status;
            tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
            ASSERT_EQ(status[0], 0);
            EXPECT_EQ(engine.best_worst, 1297);
            // Seen one at a time: a fresh bound before each call lets every pattern through.
            for (int i = 0; i < 5; ++i) {
                engine.best_worst = 1297;
                engine.best_part_count = 0;
                status[0] = 0;  // not read: one pattern per call regardless
                tav4(status.data(), VOREL_SEARCH_CONTINUE, type, 0);
                EXPECT_EQ(engine.best_worst, worst[i]) << type << list_mode << i;
                EXPECT_EQ(engine.best_part_count, parts[i]) << type << list_mode << i;
            }
            EXPECT_EQ(status[0], 1296);
            // The real scan: pattern 1 1 0 0 wins, code index 7.
            const PatternRun run = run_patterns(type);
            EXPECT_EQ(run.result, 7) << type << list_mode;
            EXPECT_EQ(run.calls, 5);
        }
    }
}

TEST(PatternStrategies, TypesAgreeAfterAnswers) {
    // Two filtered sets, in both modes: type 0 and type 1 choose alike.
    for (int32_t answer : {0, 1}) {
        set_all_admissible(5, 2, 7);
        if (answer == 0)
            answer_candidates(7 + 7 * 7, 1, 2);
        else
            answer_candidates(123, 0, 3);
        const int32_t table = run_patterns(0).result;
        EXPECT_EQ(run_patterns(1).result, table);
        enter_list_mode();
        EXPECT_EQ(run_patterns(0).result, table);
        EXPECT_EQ(run_patterns(1).result, table);
    }
}

TEST(PatternStrategies, EdgeGames) {
    struct Case {
        int32_t n, k, q, result, calls;
    };
    const Case cases[] = {
        {1, 1, 5, 0, 1},          // one position: mask 0 evaluated and completed in the first call
        {3, 1, 4, 2 + 1 * 4, 2},  // only mask 3 (2 1 0): evaluated, then a call that completes
        {2, 2, 1, 0, 1},          // one colour: mask 1 needs two colours, mask 0 is the code 0 0
    };
    for (const Case& c : cases) {
        set_all_admissible(c.n, c.k, c.q);
        for (int32_t type : {0, 1}) {
            const PatternRun run = run_patterns(type);
            EXPECT_EQ(run.result, c.result) << c.n << c.k << c.q << " type " << type;
            EXPECT_EQ(run.calls, c.calls) << c.n << c.k << c.q << " type " << type;
        }
    }
}

// The bitset sweep counts dense stretches a block or a run of q blocks at a
// time; the list walk scores every code alone. Both must give the whole
// partition alike, on full runs, runs with a hole, runs cut by the repeat
// limit, one or two colours and colours past the odometer's longest walk.
TEST(PatternStrategies, SweepCountsDenseRunsLikeTheList) {
    struct Case {
        int32_t n, k, q;
    };
    const Case games[] = {{2, 2, 1}, {2, 2, 3}, {3, 3, 2}, {4, 4, 6}, {4, 2, 5}, {3, 3, 18}, {5, 5, 4}};
    const std::function<bool(int32_t)> sets[] = {
        [](int32_t) { return true; }, [](int32_t index) { return index % 97 != 41; },  // a hole in a few runs
        [](int32_t index) { return index / 50 % 3 != 1; },  // dense stretches with ragged edges
    };
    for (const Case& g : games) {
        for (size_t s = 0; s < std::size(sets); ++s) {
            for (int32_t mask = top_pattern_mask(g.n); mask >= 0; --mask) {
                set_candidates(g.n, g.k, g.q, sets[s]);
                const CanonicalPattern pattern = pattern_of_mask(mask);
                if (!pattern.admissible) continue;
                std::vector<int32_t> swept(partition_side * partition_side), listed(swept.size());
                const PartitionOutcome by_bits = evaluate_pattern_by_sweep(pattern, INT32_MAX - 1, swept.data());
                enter_list_mode();
                const PartitionOutcome by_list = evaluate_pattern_by_sweep(pattern, INT32_MAX - 1, listed.data());
                for (int32_t r = 0; r <= g.n; ++r)
                    for (int32_t e = 0; e <= g.n; ++e)
                        EXPECT_EQ(swept[partition_side * r + e], listed[partition_side * r + e])
                            << g.n << "x" << g.q << " set " << s << " mask " << mask << " cell " << r << "," << e;
                EXPECT_EQ(by_bits.worst, by_list.worst);
                EXPECT_EQ(by_bits.parts, by_list.parts);
            }
        }
    }
}

TEST(PatternStrategies, EqualPatternsGiveTheSmallerMask) {
    // One candidate, 0 0 1 1 (index 6^2 + 6^3 = 252): every pattern splits it
    // into one part of 1, so all tie and the last mask examined, 0, wins.
    set_candidates(4, 4, 6, [](int32_t index) { return index == 252; });
    EXPECT_EQ(run_patterns(0).result, 0);
    EXPECT_EQ(run_patterns(1).result, 0);
}

TEST(PatternStrategies, OutOfProtocolCallsStayHarmless) {
    set_all_admissible(4, 4, 6);
    Status status;
    for (int32_t type : {0, 1}) {
        run_search(status, type);
        ASSERT_EQ(status[1], 7);
        // After completion, and again later: the same proposal again, nothing moves.
        for (int i = 0; i < 3; ++i) {
            status[0] = 5;
            status[1] = 99;
            tav4(status.data(), VOREL_SEARCH_CONTINUE, type, 0);
            EXPECT_EQ(status[0], engine.candidate_count);
            EXPECT_EQ(status[1], 7);
            EXPECT_EQ(engine.cursor, -1);
            EXPECT_EQ(engine.current_code, 7);
        }
    }
    // A continuation of the other type than the one prepared ends at once.
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_PATTERNS_TABLE, 0);
    const int32_t cursor = engine.cursor;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(engine.cursor, cursor);
    // Another pass moving the cursor ends the search.
    engine.cursor = 1000;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_PATTERNS_TABLE, 0);
    EXPECT_EQ(engine.cursor, 1000);
    // No game: the preparation is refused.
    engine.positions = 0;
    status[0] = 3;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
    EXPECT_EQ(status[0], -1);
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_PATTERNS_SWEEP, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
}

}  // namespace
}  // namespace vorel
