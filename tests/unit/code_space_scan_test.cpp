// Type 3: one lap of the code space from scan_origin, its take rule and budget.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "engine/scoring.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"
#include "support/search_reference.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::answer_candidates;
using testing::enter_list_mode;
using testing::reference_type3;
using testing::run_search;
using testing::set_all_admissible;
using testing::set_candidates;
using testing::Status;

struct Game {
    int32_t n, k, q;
    int32_t guess, exact, total;  // one answer applied, or guess -1 for none
};

TEST(CodeSpaceScan, MatchesTheRulesFromAnyOrigin) {
    const Game games[] = {{3, 3, 4, -1, 0, 0},
                          {4, 2, 4, 1 + 2 * 4, 1, 1},
                          {4, 4, 6, 7, 1, 1},
                          {3, 1, 5, 3, 1, 1},
                          {1, 1, 6, -1, 0, 0},
                          {4, 2, 5, 6 + 2 * 125, 0, 2},
                          {2, 2, 3, 4, 2, 2},
                          {2, 2147483647, 3, -1, 0, 0},  // a limit beyond n acts as n
                          // Whole code spaces, where each repeat pattern is evaluated once.
                          {4, 4, 6, -1, 0, 0},
                          {4, 2, 5, -1, 0, 0},
                          {5, 3, 3, -1, 0, 0}};
    for (const Game& g : games)
        for (bool list_mode : {false, true}) {
            set_all_admissible(g.n, g.k, g.q);
            if (g.guess >= 0) answer_candidates(g.guess, g.exact, g.total);
            if (list_mode) enter_list_mode();
            for (int32_t randomize : {0, 1}) {
                seed_random(5);
                const int32_t origin = randomize != 0 ? random_below(engine.code_space) : 0;
                const int32_t want = reference_type3(origin);
                for (int32_t budget : {1, 9, 1 << 30}) {
                    SCOPED_TRACE(::testing::Message() << g.n << "x" << g.q << " list " << list_mode << " origin "
                                                      << origin << " budget " << budget);
                    engine.randomize = randomize;
                    seed_random(5);
                    Status status;
                    ASSERT_TRUE(run_search(status, 3, budget));  // preparation, then the continuations
                    engine.randomize = 0;
                    EXPECT_EQ(engine.scan_origin, origin);
                    EXPECT_EQ(status[0], engine.candidate_count);
                    EXPECT_EQ(status[1], want);
                    EXPECT_EQ(engine.cursor, origin);  // stopped where the lap began, nothing examined twice
                }
            }
        }
}

// Laps from the random origin of each seed, continued with each budget, on
// the set the fixture holds: the result and the cursor must be those of the
// code-by-code lap.
void expect_laps_match_reference(std::initializer_list<uint32_t> seeds, std::initializer_list<int32_t> budgets) {
    for (const uint32_t seed : seeds) {
        seed_random(seed);
        const int32_t origin = random_below(engine.code_space);
        const int32_t want = reference_type3(origin);
        for (const int32_t budget : budgets) {
            SCOPED_TRACE(::testing::Message() << "origin " << origin << " budget " << budget);
            engine.randomize = 1;
            seed_random(seed);
            Status status;
            ASSERT_TRUE(run_search(status, 3, budget));
            engine.randomize = 0;
            EXPECT_EQ(status[1], want);
            EXPECT_EQ(engine.cursor, origin);
        }
    }
}

// Small sets, where the best candidate often reaches the least worst case any
// guess can have and the lap only visits candidates, moving straight from one
// to the next (also across the wrap from code 0 to the top); the result and
// the cursor must be those of the code-by-code lap.
TEST(CodeSpaceScan, SmallSetsFromAnyOrigin) {
    struct Shape {
        int32_t n, q;
    };
    for (const Shape shape : {Shape{4, 6}, Shape{5, 4}, Shape{3, 7}})
        for (int32_t secret : {5, 200, 333, 1000})
            for (bool list_mode : {false, true}) {
                set_all_admissible(shape.n, shape.n, shape.q);
                const int32_t code = secret % engine.code_space;
                // Answers to a fixed run of guesses until at most six candidates are left.
                for (int32_t k = 1; k <= 8 && engine.candidate_count > 6; ++k) {
                    const int32_t guess = (code * 7 + k * 131) % engine.code_space;
                    const Answer answer = score_indexes(guess, code, shape.n, shape.q);
                    answer_candidates(guess, answer.exact_hits, answer.total_hits);
                }
                if (list_mode) enter_list_mode();
                SCOPED_TRACE(::testing::Message() << shape.n << "x" << shape.q << " secret " << code << " count "
                                                  << engine.candidate_count << " list " << list_mode);
                expect_laps_match_reference({1u, 2u, 3u, 4u}, {1, 5, 37, 1 << 30});
            }
}

// Sets left by one or two answers, whose colours partly interchange (the
// colours no guess used, for one): codes that differ by such a renaming take
// one outcome, which must give the result of the code-by-code lap from any
// origin, in both modes and with budgets that stop inside blocks.
TEST(CodeSpaceScan, SetsWhoseColoursPartlyInterchange) {
    struct Case {
        int32_t n, k, q;
        int32_t guesses[2];  // -1: no second answer
    };
    const Case cases[] = {{4, 4, 6, {1 + 6 * 1, -1}},
                          {4, 4, 6, {0 + 1 * 6 + 2 * 36, 3 + 3 * 216}},
                          {5, 5, 4, {1 + 4 * 2, -1}},
                          {4, 2, 7, {0 + 1 * 7 + 2 * 49, -1}},
                          {3, 3, 8, {5 + 8 * 5 + 64 * 6, 1 + 64 * 2}}};
    for (const Case& c : cases)
        for (const int32_t secret : {17, 444})
            for (const bool list_mode : {false, true}) {
                set_all_admissible(c.n, c.k, c.q);
                const int32_t code = secret % engine.code_space;
                for (const int32_t guess : c.guesses) {
                    if (guess < 0) continue;
                    const Answer answer = score_indexes(guess, code, c.n, c.q);
                    answer_candidates(guess, answer.exact_hits, answer.total_hits);
                }
                if (list_mode) enter_list_mode();
                SCOPED_TRACE(::testing::Message() << c.n << "x" << c.q << " secret " << code << " count "
                                                  << engine.candidate_count << " list " << list_mode);
                expect_laps_match_reference({1u, 9u}, {1, 37, 1 << 30});
            }
}

// Random sets of 2 to 20 codes, too small for the best candidate to reach the
// least worst case any guess can have, so that the lap looks for a code that
// splits them into single records, in calls cut at random: after every call
// the record must be the code-by-code lap's, and the lap must end at its origin.
TEST(CodeSpaceScan, SmallSetsCutIntoCalls) {
    struct Shape {
        int32_t n, k, q;
    };
    std::mt19937 rng(23);
    const auto pick = [&](int32_t bound) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(bound)); };
    for (const Shape shape : {Shape{4, 4, 6}, Shape{5, 5, 4}, Shape{3, 2, 7}, Shape{4, 2, 5}})
        for (int32_t round = 0; round < 10; ++round)
            for (const bool list_mode : {false, true}) {
                set_all_admissible(shape.n, shape.k, shape.q);
                const int32_t size = 2 + pick(19);
                std::vector<bool> kept(static_cast<size_t>(engine.code_space));
                for (int32_t i = 0; i < size; ++i) kept[static_cast<size_t>(pick(engine.code_space))] = true;
                set_candidates(
                    shape.n, shape.k, shape.q, [&](int32_t index) { return kept[static_cast<size_t>(index)]; },
                    list_mode);
                SCOPED_TRACE(::testing::Message() << shape.n << "x" << shape.q << " round " << round << " count "
                                                  << engine.candidate_count << " list " << list_mode);
                engine.randomize = 1;
                seed_random(static_cast<uint32_t>(round));
                const int32_t before = engine.current_code;
                Status status;
                tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
                engine.randomize = 0;
                ASSERT_NE(status[0], VOREL_PENDING);  // the preparation opened the lap
                testing::ReferenceLap model(engine.scan_origin, before);
                bool finished = false;
                for (int32_t call = 0; !finished; ++call) {
                    ASSERT_LT(call, engine.code_space);
                    const int32_t budget = 1 + pick(engine.code_space / 3);
                    status[0] = budget;
                    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
                    for (int32_t k = 0; k < budget && !model.done(); ++k) model.step();
                    finished = status[0] != VOREL_PENDING;
                    ASSERT_EQ(finished, model.done()) << "call " << call;
                    EXPECT_EQ(engine.current_code, model.record().code) << "call " << call;
                    EXPECT_EQ(engine.best_worst, model.record().worst) << "call " << call;
                    EXPECT_EQ(engine.best_part_count, model.record().parts) << "call " << call;
                    EXPECT_EQ(engine.best_is_candidate, model.record().flag) << "call " << call;
                }
                EXPECT_EQ(status[1], model.record().code);
                EXPECT_EQ(engine.cursor, engine.scan_origin);
            }
}

TEST(CodeSpaceScan, LapStartsJustBelowARandomOrigin) {
    set_all_admissible(4, 4, 6);
    answer_candidates(7, 1, 1);
    engine.randomize = 1;
    for (uint32_t seed : {3u, 8u, 21u}) {
        seed_random(seed);
        Status status;
        tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        const int32_t origin = engine.scan_origin;
        status[0] = 1;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        EXPECT_EQ(status[0], -1);
        const int32_t first = origin == 0 ? engine.code_space - 1 : origin - 1;
        EXPECT_EQ(engine.cursor, first);
        int32_t digits[digit_slots], tally[max_colours];
        split_index(first, 4, 6, digits, tally);
        for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(engine.code_digits[p], digits[p]);
        for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(engine.colour_tally[c], 16 * tally[c]);
        // A budget of 0 makes no progress.
        status[0] = 0;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        EXPECT_EQ(engine.cursor, first);
    }
    engine.randomize = 0;
}

TEST(CodeSpaceScan, CandidatePreferredAndAdmissibleOnly) {
    // Candidates 0 1 and 1 0 of a 2 x 2 game (limit 1): the guesses 0 0 and
    // 1 1 are inadmissible; 0 1 and 1 0 both split the pair; the candidate
    // flag keeps them ahead, and the lowest index (1 = "1 0") wins.
    set_all_admissible(2, 1, 2);
    Status status;
    run_search(status, 3);
    EXPECT_EQ(status[0], 2);
    EXPECT_EQ(status[1], 1);
    EXPECT_EQ(engine.best_is_candidate, 1);

    // 2 x 3, candidates 8, 6, 4, 3, 0: the candidate 0 splits them 2/3 parts,
    // the non-candidates 1 and 2 split them with worst case 2 and 4 parts; 0 wins.
    set_candidates(2, 2, 3,
                   [](int32_t index) { return index == 8 || index == 6 || index == 4 || index == 3 || index == 0; });
    run_search(status, 3);
    EXPECT_EQ(status[1], 0);
    EXPECT_EQ(engine.best_worst, 2);
    EXPECT_EQ(engine.best_part_count, 3);
    EXPECT_EQ(engine.best_is_candidate, 1);

    // No candidates: every admissible code ties at worst 0, the last of the lap wins.
    set_candidates(3, 2, 3, [](int32_t) { return false; });
    run_search(status, 3);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 1);  // code 0 0 0 is inadmissible, 1 0 0 is the last admissible one
}

// A one-position game with candidates 2 to 6, a lap from a random origin left
// after its first code: the lap takes that code whatever its rank (it is the
// first evaluated), and a filter pass that leaves nothing hands it back.
TEST(CodeSpaceScan, LapLeftAfterItsFirstCodeKeepsThatCode) {
    Status status;
    testing::start_game(status, 1, 1, 7, 0, 1000);
    ASSERT_EQ(status[0], 7);
    testing::apply_answer(status, 0, 0, 0, 7, 1000);
    testing::apply_answer(status, 1, 0, 0, 7, 1000);
    ASSERT_EQ(status[0], 5);
    tav4(status.data(), 1, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    tav4(status.data(), -1, VOREL_STRATEGY_RANDOM_SETTINGS, 10);
    status[0] = 0;
    tav4(status.data(), 0, 3, 0);
    tav4(status.data(), 0, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
    EXPECT_EQ(status[0], 5);
    ASSERT_EQ(engine.scan_origin, 2);  // the first code of the lap is 1, no candidate
    status[0] = 1;
    tav4(status.data(), 1, 3, 0);
    EXPECT_EQ(status[0], -1);
    testing::apply_answer(status, 1, 1, 1, 7, 1000);
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 1);
}

// A set made by hand may hold codes past the repeat limit. The lap never
// evaluates those, so they must not stand for the best candidate it will meet:
// calls of one code each keep the code-by-code record and end the lap after
// one pass of the code space.
TEST(CodeSpaceScan, CandidatesPastTheRepeatLimit) {
    // 4 x 4, limit 1: 0 = "0 0 0 0", 1 = "1 0 0 0" and 255 = "3 3 3 3" are past it, 228 = "0 1 2 3" is not.
    const std::initializer_list<int32_t> sets[] = {{0, 1}, {255, 228}, {228, 1}, {255, 228, 1, 0}};
    for (const auto& set : sets)
        for (int32_t budget : {1, 3}) {
            testing::set_game_parameters(4, 1, 4);
            std::memset(candidate_bits(), 0, static_cast<size_t>(engine.bitset_bytes));
            for (int32_t code : set) bit_set(code);
            testing::recount_candidates();
            SCOPED_TRACE(::testing::Message() << "first " << *set.begin() << " budget " << budget);
            Status status;
            tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
            ASSERT_EQ(status[0], static_cast<int32_t>(set.size()));
            testing::ReferenceLap model(engine.scan_origin, engine.current_code);
            int32_t calls = 0;
            do {
                ASSERT_LE(++calls, engine.code_space / budget + 1);
                status[0] = budget;
                tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
                for (int32_t k = 0; k < budget && !model.done(); ++k) model.step();
                ASSERT_EQ(status[0] != VOREL_PENDING, model.done()) << "call " << calls;
                EXPECT_EQ(engine.current_code, model.record().code) << "call " << calls;
                EXPECT_EQ(engine.best_worst, model.record().worst) << "call " << calls;
                EXPECT_EQ(engine.best_is_candidate, model.record().flag) << "call " << calls;
            } while (status[0] == VOREL_PENDING);
        }
}

// The lap keeps its table's columns between its continuation calls. Whatever
// comes in between (filter passes, whole or cut short, another search,
// navigation, a new game), every call must leave exactly what it leaves when
// the columns are copied afresh on every call.
std::vector<int32_t> run_mixed_calls(uint32_t seed, bool copy_every_call) {
    reset_engine_state();
    std::mt19937 rng(seed);
    const auto pick = [&](int32_t bound) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(bound)); };
    std::vector<int32_t> trace;
    Status status;
    int32_t n = 0, q = 0, secret = 0;
    const auto new_game = [&] {
        n = 3 + pick(2);
        q = 4 + pick(3);
        secret = pick(static_cast<int32_t>(testing::code_space_of(n, q)));
        testing::start_game(status, n, n, q);
    };
    new_game();
    for (int32_t call = 0; call < 400; ++call) {
        if (copy_every_call) engine.lap_columns_loaded = 0;
        const int32_t kind = pick(20);
        if (kind < 11) {
            status[0] = kind == 0 ? 0 : 1 + pick(kind < 6 ? 40 : 400);
            tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        } else if (kind < 13) {
            tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
        } else if (kind == 13) {
            const int32_t guess = pick(engine.code_space);
            const Answer a = score_indexes(guess, secret, n, q);
            if (pick(2) == 0) {
                testing::apply_answer(status, guess, a.exact_hits, a.total_hits, engine.code_space, 1 + pick(500));
            } else {
                status[0] = VOREL_FILTER_START;  // a pass started and left
                tav2(status.data(), guess, a.exact_hits, a.total_hits);
            }
        } else if (kind == 14) {
            tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
            status[0] = 1 + pick(20);
            tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CANDIDATE_SCAN, 0);
        } else if (kind == 15) {
            tav3(status.data(), pick(2), pick(2), pick(2) == 0 ? VOREL_NAV_MOVE : VOREL_NAV_PICK + pick(3));
        } else if (kind == 16) {
            tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_FREQUENCY, 0);
        } else if (kind == 17) {
            status[0] = 1 + pick(50);
            tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
        } else if (engine.candidate_count <= 2 || kind == 18) {
            new_game();
        }
        trace.insert(trace.end(), status.words, status.words + 2);
        for (int32_t v : {engine.current_code, engine.cursor, engine.best_worst, engine.best_part_count,
                          engine.best_is_candidate, engine.candidate_count})
            trace.push_back(v);
    }
    return trace;
}

TEST(CodeSpaceScan, KeptColumnsMatchAFreshCopyAroundOtherCalls) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<int32_t> kept = run_mixed_calls(seed, false);
        const std::vector<int32_t> fresh = run_mixed_calls(seed, true);
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], fresh[i]) << "seed " << seed << " entry " << i;
    }
}

TEST(CodeSpaceScan, OutOfProtocolContinuations) {
    set_all_admissible(3, 3, 4);
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
    // Scratch digits spoiled by another pass (the cursor still agrees): no step is
    // made and the call ends at once.
    engine.code_digits[0] = 77;
    status[0] = 5;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(engine.cursor, 0);
    engine.code_digits[0] = 0;
    run_search(status, 3);
    const int32_t result = status[1];
    status[0] = 5;
    tav4(status.data(), VOREL_SEARCH_CONTINUE, VOREL_STRATEGY_CODE_SPACE_SCAN, 0);
    EXPECT_EQ(status[0], engine.candidate_count);
    EXPECT_EQ(status[1], result);
    EXPECT_EQ(engine.current_code, result);
}

}  // namespace
}  // namespace vorel
