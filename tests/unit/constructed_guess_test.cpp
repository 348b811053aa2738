// The knowledge analysis and the two constructed guesses, tav4 types 5 and 6,
// on candidate sets put straight into the engine state.
#include <gtest/gtest.h>

#include "candidates/admissible_count.h"
#include "engine/random_choice.h"
#include "engine/scoring.h"
#include "strategies/knowledge_analysis.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"

namespace vorel {
namespace {

using testing::set_all_admissible;
using testing::set_candidates;
using testing::Status;

constexpr int32_t untouched = 0x5A5A5A5A;

// Candidates with the given colours at positions 0 .. n-2 and any colour of
// `last_colours` at the last position.
testing::CandidateFilter prefix_then(std::vector<int32_t> prefix, std::vector<int32_t> last_colours) {
    return [prefix, last_colours](int32_t, const int32_t* d) {
        for (size_t p = 0; p < prefix.size(); ++p)
            if (d[p] != prefix[p]) return false;
        return std::find(last_colours.begin(), last_colours.end(), d[prefix.size()]) != last_colours.end();
    };
}

void expect_rest_untouched(Status& status, int first_word) {
    for (int w = first_word; w < VOREL_STATUS_WORDS; ++w) ASSERT_EQ(status[w], untouched) << "word " << w;
}

// Runs a constructed guess; returns the word 1 it left (or untouched when none).
int32_t construct(int32_t type, bool randomize) {
    engine.randomize = randomize ? 1 : 0;
    if (randomize) seed_random(1);  // the generator as right after load
    Status status;
    tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
    engine.randomize = 0;
    if (status[0] != VOREL_PENDING) {
        EXPECT_EQ(status[0], engine.candidate_count);
        EXPECT_EQ(status[1], engine.current_code);
    }
    expect_rest_untouched(status, status[0] == VOREL_PENDING ? 1 : 2);
    return status[1];
}

TEST(KnowledgeAnalysis, UntouchedStartOfGame) {
    set_all_admissible(4, 4, 6);
    EXPECT_EQ(analyse_knowledge(), knowledge_untouched);
    EXPECT_EQ(engine.open_positions, 4);
    EXPECT_EQ(engine.live_colours, 6);
    EXPECT_EQ(engine.repeat_cap, 4);
    for (int32_t p = 0; p < 4; ++p) EXPECT_EQ(engine.position_fixed[p], 0);
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(engine.fixed_count[c] + engine.colour_excluded[c], 0);
}

TEST(KnowledgeAnalysis, ExcludedColoursAndFixedPositions) {
    // Colour 5 ruled out everywhere, position 1 fixed to 2: still untouched.
    set_candidates(4, 4, 6, [](int32_t, const int32_t* d) { return d[1] == 2 && d[0] != 5 && d[2] != 5 && d[3] != 5; });
    EXPECT_EQ(analyse_knowledge(), knowledge_untouched);
    EXPECT_EQ(engine.open_positions, 3);
    EXPECT_EQ(engine.live_colours, 5);
    EXPECT_EQ(engine.repeat_cap, 3);
    EXPECT_EQ(engine.position_fixed[1], 1);
    EXPECT_EQ(engine.fixed_count[2], 1);
    EXPECT_EQ(engine.colour_excluded[5], 1);
    EXPECT_EQ(engine.colour_excluded[2], 0);  // colour 2 also stands at open positions

    // An answer that tells something about the open positions.
    set_candidates(4, 4, 6, [](int32_t i, const int32_t*) { return score_indexes(7, i, 4, 6) == Answer{1, 1}; });
    EXPECT_EQ(analyse_knowledge(), knowledge_informed);

    // The repeat cap follows max_repeat below the open positions.
    set_all_admissible(4, 2, 6);
    EXPECT_EQ(analyse_knowledge(), knowledge_untouched);
    EXPECT_EQ(engine.repeat_cap, 2);
}

TEST(KnowledgeAnalysis, NothingOpen) {
    set_candidates(4, 4, 6, [](int32_t i, const int32_t*) { return i == 100; });
    engine.repeat_cap = 77;
    EXPECT_EQ(analyse_knowledge(), knowledge_nothing_open);
    EXPECT_EQ(engine.open_positions, 0);
    EXPECT_EQ(engine.live_colours, 6);
    EXPECT_EQ(engine.repeat_cap, 77);  // kept from before
    set_candidates(4, 4, 6, [](int32_t, const int32_t*) { return false; });
    EXPECT_EQ(analyse_knowledge(), knowledge_nothing_open);
}

TEST(KnowledgeAnalysis, OddFixedColoursStayInBounds) {
    set_all_admissible(2, 2, 3);
    engine.fixed_colour[0] = -4;  // no report writes this; it must not index outside fixed_count
    engine.fixed_colour[1] = 25;
    EXPECT_EQ(analyse_knowledge(), knowledge_nothing_open);
}

struct GuessCase {
    const char* name;
    int32_t positions, max_repeat, colours;
    bool randomize;
    int32_t want;  // -1: no guess
};

TEST(OpeningGuess, WorkedCases) {
    const GuessCase cases[] = {
        {"4x6 repeat 4", 4, 4, 6, false, 7},         {"4x6 repeat 2", 4, 2, 6, false, 7},
        {"4x6 repeat 1", 4, 1, 6, false, 51},        {"5x8 repeat 5", 5, 5, 8, false, 83},
        {"4x6 repeat 4 random", 4, 4, 6, true, 222},
    };
    for (const GuessCase& c : cases) {
        set_all_admissible(c.positions, c.max_repeat, c.colours);
        engine.current_code = -7;
        EXPECT_EQ(construct(VOREL_STRATEGY_OPENING, c.randomize), c.want) << c.name;
    }
}

TEST(OpeningGuess, FixedPositionsKeepTheirColourAndExcludedColoursAreSkipped) {
    // Position 1 fixed to 2, colour 0 out: the open positions 0, 2, 3 take the
    // pattern of 3 open over 5 live colours (03: 2, 1, 0) in the live colours
    // 3, 2, 1; colour 2 is live, since it also stands at open positions.
    set_candidates(4, 4, 6, [](int32_t, const int32_t* d) { return d[1] == 2 && d[0] != 0 && d[2] != 0 && d[3] != 0; });
    EXPECT_EQ(construct(VOREL_STRATEGY_OPENING, false), 3 + 6 * 2 + 36 * 2 + 216 * 1);
}

TEST(OpeningGuess, Refusals) {
    // The answers told something; one candidate; none.
    set_candidates(4, 4, 6, [](int32_t i, const int32_t*) { return score_indexes(7, i, 4, 6) == Answer{1, 1}; });
    engine.current_code = 1234;
    EXPECT_EQ(construct(VOREL_STRATEGY_OPENING, false), untouched);
    EXPECT_EQ(engine.current_code, 1234);
    set_candidates(4, 4, 6, [](int32_t i, const int32_t*) { return i == 100; });
    EXPECT_EQ(construct(VOREL_STRATEGY_OPENING, false), untouched);
    set_candidates(4, 4, 6, [](int32_t, const int32_t*) { return false; });
    EXPECT_EQ(construct(VOREL_STRATEGY_OPENING, false), untouched);
}

TEST(OpeningGuess, NoPatternRefusal) {
    // Statistics as of 8 open positions over 11 colours, a code space beyond the
    // largest supported one: the analysis finds nothing known, the table holds no pattern.
    engine.positions = 8;
    engine.colours = 11;
    engine.max_repeat = 8;
    engine.candidate_count = count_admissible(8, 8, 11);
    for (int32_t p = 0; p < 8; ++p) {
        engine.fixed_colour[p] = 11;
        for (int32_t c = 0; c < 11; ++c) engine.cell_counts[c][p] = engine.candidate_count / 11;
    }
    ASSERT_EQ(analyse_knowledge(), knowledge_untouched);
    engine.current_code = 99;
    EXPECT_EQ(construct(VOREL_STRATEGY_OPENING, true), untouched);
    EXPECT_EQ(engine.current_code, 99);
}

TEST(OpeningGuess, DrawsOpenPositionsThenMappedColours) {
    // With randomize, 4 slot draws then min(4, 6) = 4 colour draws: the generator
    // ends where eight bounded draws from right after load end.
    set_all_admissible(4, 4, 6);
    construct(VOREL_STRATEGY_OPENING, true);
    const int32_t after_guess = draw_random();
    seed_random(1);
    for (int i = 0; i < 8; ++i) random_below(1);
    EXPECT_EQ(after_guess, draw_random());
}

TEST(LastPositionGuess, WorkedCases) {
    struct Case {
        const char* name;
        int32_t positions, colours;
        std::vector<int32_t> prefix, last_colours;
        bool randomize;
        int32_t want;
    };
    const Case cases[] = {
        {"six at the last position", 4, 6, {5, 3, 3}, {0, 1, 2, 3, 4, 5}, false, 441},
        {"six at the last position, random", 4, 6, {5, 3, 3}, {0, 1, 2, 3, 4, 5}, true, 363},
        {"two live colours", 4, 6, {5, 3, 3}, {1, 4}, false, 5 + 6 * 3 + 36 * 3 + 216 * 1},
        {"one position", 1, 6, {}, {0, 1, 2, 3, 4, 5}, false, 0},
        {"one position, colours out", 1, 6, {}, {2, 3, 4}, false, 2},
    };
    for (const Case& c : cases) {
        set_candidates(c.positions, c.positions, c.colours, prefix_then(c.prefix, c.last_colours));
        EXPECT_EQ(construct(VOREL_STRATEGY_LAST_POSITION, c.randomize), c.want) << c.name;
    }
}

TEST(LastPositionGuess, OpenPositionInTheMiddle) {
    // Position 1 open over colours 1 and 4; fixed colours 5, 3, 3 laid out
    // ascending from position 3 down: 3, 3, 5.
    set_candidates(4, 4, 6, [](int32_t, const int32_t* d) {
        return d[0] == 5 && d[2] == 3 && d[3] == 3 && (d[1] == 1 || d[1] == 4);
    });
    EXPECT_EQ(construct(VOREL_STRATEGY_LAST_POSITION, false), 5 + 6 * 1 + 36 * 3 + 216 * 3);
}

TEST(LastPositionGuess, RandomOnePositionDrawsOnce) {
    set_candidates(1, 1, 6, prefix_then({}, {2, 3, 4}));
    seed_random(1);
    const int32_t want = 2 + random_below(3);
    EXPECT_EQ(construct(VOREL_STRATEGY_LAST_POSITION, true), want);
}

TEST(LastPositionGuess, Refusals) {
    set_all_admissible(4, 4, 6);  // four open positions
    EXPECT_EQ(construct(VOREL_STRATEGY_LAST_POSITION, false), untouched);
    // One open position, but the spread over its colours is uneven.
    set_candidates(4, 4, 6, [](int32_t, const int32_t* d) { return d[0] == 5 && d[1] == 3 && d[2] == 3; });
    engine.cell_counts[0][3] = 2;
    EXPECT_EQ(construct(VOREL_STRATEGY_LAST_POSITION, false), untouched);
    set_candidates(4, 4, 6, [](int32_t i, const int32_t*) { return i == 100; });
    EXPECT_EQ(construct(VOREL_STRATEGY_LAST_POSITION, false), untouched);
}

}  // namespace
}  // namespace vorel
