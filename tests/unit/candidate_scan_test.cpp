// Type 2: candidates as guesses, the three criteria, the tie list and its draw.
#include <gtest/gtest.h>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "search/best_guess.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "support/search_reference.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::answer_candidates;
using testing::enter_list_mode;
using testing::reference_type2;
using testing::run_search;
using testing::set_all_admissible;
using testing::set_candidates;
using testing::Status;

struct Game {
    int32_t n, k, q;
    int32_t guess, exact, total;  // one answer applied, or guess -1 for none
};

const Game games[] = {
    {3, 3, 4, -1, 0, 0}, {4, 2, 4, 1 + 2 * 4, 1, 1},          {4, 4, 6, 7, 1, 1},  {4, 4, 6, 7 + 3 * 216, 0, 2},
    {2, 2, 5, -1, 0, 0}, {5, 2, 5, 1 + 2 * 5 + 3 * 25, 0, 3}, {1, 1, 6, -1, 0, 0}, {3, 1, 5, 3, 1, 1},
};

void set_up(const Game& g, bool list_mode) {
    set_all_admissible(g.n, g.k, g.q);
    if (g.guess >= 0) answer_candidates(g.guess, g.exact, g.total);
    if (list_mode) enter_list_mode();
}

TEST(CandidateScan, MatchesTheRulesInEveryModeAndBudget) {
    for (const Game& g : games)
        for (bool list_mode : {false, true}) {
            set_up(g, list_mode);
            engine.randomize = 0;
            const testing::Type2Result want = reference_type2();
            const auto tie_count = static_cast<int32_t>(want.ties.size());
            for (int32_t randomize : {0, 1})
                for (int32_t budget : {1, 7, 1 << 30}) {
                    SCOPED_TRACE(::testing::Message() << g.n << "x" << g.q << " list " << list_mode << " random "
                                                      << randomize << " budget " << budget);
                    // The one draw of the completion, made here from the same seed.
                    seed_random(99);
                    const int32_t chosen = randomize != 0 && tie_count > 0
                                               ? want.ties[static_cast<size_t>(random_below(tie_count))]
                                               : want.chosen;
                    const int32_t draw_after = draw_random();
                    engine.randomize = randomize;
                    seed_random(99);
                    Status status;
                    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
                    ASSERT_EQ(status[0], engine.candidate_count);
                    ASSERT_TRUE(run_search(status, 2, budget));
                    engine.randomize = 0;
                    EXPECT_EQ(draw_random(), draw_after);
                    EXPECT_EQ(status[0], engine.candidate_count);
                    EXPECT_EQ(status[1], chosen);
                    EXPECT_EQ(engine.current_code, chosen);
                    ASSERT_EQ(engine.tie_count, tie_count);
                    EXPECT_EQ(engine.tie_end, engine.tie_count);
                    // Entries are records in table order; their codes are the reference's ties.
                    const uint8_t* table = engine.work_area + engine.code_table;
                    for (int32_t i = 0; i < engine.tie_count; ++i) {
                        const uint8_t* record = table + engine.tie_list[i] * (g.n + g.q);
                        int32_t digits[digit_slots];
                        for (int32_t p = 0; p < g.n; ++p) digits[p] = record[p];
                        EXPECT_EQ(digits_to_index(digits, g.n, g.q), want.ties[static_cast<size_t>(i)]);
                    }
                }
        }
}

TEST(CandidateScan, ThreeTiedGuessesAndTheDraw) {
    // 2 positions, 3 colours, candidates 0 1, 1 2 and 2 0 (indexes 3, 7, 2):
    // each splits the three into three single parts with equal scores.
    set_candidates(2, 2, 3, [](int32_t index) { return index == 3 || index == 7 || index == 2; });
    Status status;
    run_search(status, 2);
    EXPECT_EQ(engine.tie_count, 3);
    EXPECT_EQ(status[1], 2);  // without randomize the last in scan order (lowest index)
    engine.randomize = 1;
    const int32_t order[] = {7, 3, 2};  // table order, highest index first
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        seed_random(seed);
        const int32_t pick = random_below(3);
        seed_random(seed);
        run_search(status, 2);
        EXPECT_EQ(status[1], order[pick]) << seed;
    }
    engine.randomize = 0;
}

TEST(CandidateScan, BudgetsAndSmallSets) {
    // One candidate: reported at preparation, chosen by the first call.
    set_candidates(4, 4, 6, [](int32_t index) { return index == 500; });
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], 1);
    status[0] = 5;  // more than what remains
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], 1);
    EXPECT_EQ(status[1], 500);

    // A budget of 0 or less makes no progress; the rest then completes.
    set_all_admissible(3, 3, 4);
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    for (int32_t budget : {0, -5}) {
        status[0] = budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
        EXPECT_EQ(status[0], -1);
        EXPECT_EQ(engine.cursor, 64);
    }
    status[0] = 60;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], -1);
    EXPECT_EQ(engine.cursor, 4);
    status[0] = 1000;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], 64);
    EXPECT_EQ(engine.cursor, 0);

    // No candidates: the first call completes with the code last handed back.
    set_candidates(3, 3, 4, [](int32_t) { return false; });
    engine.current_code = engine.code_handed_back = 17;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], 0);
    status[0] = 0;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 17);
}

TEST(CandidateScan, OutOfProtocolContinuations) {
    Status status;
    set_all_admissible(3, 3, 4);
    run_search(status, 2);
    const int32_t result = status[1];
    // After completion, after a refused preparation, after another pass: the call
    // ends at once, proposing the code last handed back, and changes nothing else.
    status[0] = 10;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(status[1], result);
    EXPECT_EQ(engine.current_code, result);
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    engine.cursor = 1000;  // as another pass would leave it
    status[0] = 10;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(engine.cursor, 1000);
    // A navigation call moving current_code (the best record so far) in between
    // ends the search too, with the code last handed back, not the one it moved to.
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    status[0] = 3;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    engine.current_code = 1 << 30;
    status[0] = 1000;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(status[1], result);
    EXPECT_EQ(engine.current_code, 1 << 30);
    engine.candidate_count = 12'000'000;  // no table of that size fits: refused
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], -1);
    status[0] = 10;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
}

TEST(TieList, FullListKeepsItsEntriesAndTheLatestGuess) {
    engine.tie_count = tie_list_capacity - 1;
    engine.tie_end = tie_list_capacity - 1;
    add_tie(41);
    EXPECT_EQ(engine.tie_count, tie_list_capacity);
    EXPECT_EQ(engine.tie_list[tie_list_capacity - 1], 41);
    add_tie(42);
    EXPECT_EQ(engine.tie_count, tie_list_capacity);
    EXPECT_EQ(engine.tie_end, tie_list_capacity);
    EXPECT_EQ(engine.current_code, 42);
    engine.randomize = 0;
    EXPECT_EQ(chosen_tie(100), 42);
    clear_ties();
    EXPECT_EQ(engine.tie_count, 0);
    EXPECT_EQ(engine.tie_end, 0);
}

}  // namespace
}  // namespace vorel
