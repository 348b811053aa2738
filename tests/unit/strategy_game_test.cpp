// The frequency strategy and the constructed guesses in whole games driven
// through the exports: setup, answers and the switch to list mode by tav1 to
// tav3, proposals by tav4, exactly as a front end makes them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/random_choice.h"
#include "engine/scoring.h"
#include "support/candidate_set.h"
#include "support/game_driver.h"

namespace vorel {
namespace {

using testing::Status;

struct Answered {
    int32_t guess, exact, total;
};

struct GameCase {
    const char* name;
    int32_t positions, max_repeat, colours;
    std::vector<Answered> answers;
    bool list_mode;
    int32_t type;
    bool randomize;
    int32_t want;  // -1: no guess
};

// Plays the answers through tav1/tav2 (small budgets, so that every pass is
// chunked), enters list mode if asked, then asks for one proposal.
int32_t play(const GameCase& c, Status& status) {
    testing::start_game(status, c.positions, c.max_repeat, c.colours, 0, 97);
    for (const Answered& a : c.answers) {
        const int64_t length = engine.list_mode ? status[0] : testing::code_space_of(c.positions, c.colours);
        testing::apply_answer(status, a.guess, a.exact, a.total, length, 131);
    }
    if (c.list_mode) tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
    engine.randomize = c.randomize ? 1 : 0;
    if (c.randomize) seed_random(1);  // the generator as right after load
    if (c.type == VOREL_STRATEGY_FREQUENCY) {
        testing::run_search(status, c.type, 53);
    } else {
        tav4(status.data(), VOREL_SEARCH_PREPARE, c.type, 0);
    }
    engine.randomize = 0;
    return status[0] == VOREL_PENDING ? -1 : status[1];
}

TEST(StrategyGames, WorkedProposals) {
    const std::vector<Answered> one_one = {{7, 1, 1}};
    // Leaves exactly the codes 5, 3, 3, x for x = 0 to 4: one open position.
    const std::vector<Answered> last_open = {{1211, 3, 3}, {1293, 0, 2}};
    const GameCase cases[] = {
        {"opening 4x6", 4, 4, 6, {}, false, VOREL_STRATEGY_OPENING, false, 7},
        {"opening 4x6 repeat 2", 4, 2, 6, {}, false, VOREL_STRATEGY_OPENING, false, 7},
        {"opening 4x6 repeat 1", 4, 1, 6, {}, false, VOREL_STRATEGY_OPENING, false, 51},
        {"opening 5x8", 5, 5, 8, {}, false, VOREL_STRATEGY_OPENING, false, 83},
        {"opening 4x6 random", 4, 4, 6, {}, false, VOREL_STRATEGY_OPENING, true, 222},
        {"opening after an answer", 4, 4, 6, one_one, false, VOREL_STRATEGY_OPENING, false, -1},
        {"frequency 4x6", 4, 4, 6, {}, false, VOREL_STRATEGY_FREQUENCY, false, 7},
        {"frequency 4x6 repeat 2", 4, 2, 6, {}, false, VOREL_STRATEGY_FREQUENCY, false, 7},
        {"frequency 4x6 repeat 1", 4, 1, 6, {}, false, VOREL_STRATEGY_FREQUENCY, false, 51},
        {"frequency after 1,1", 4, 4, 6, one_one, false, VOREL_STRATEGY_FREQUENCY, false, 86},
        {"frequency after 1,1 in list mode", 4, 4, 6, one_one, true, VOREL_STRATEGY_FREQUENCY, false, 86},
        {"frequency 4x6 random", 4, 4, 6, {}, false, VOREL_STRATEGY_FREQUENCY, true, 504},
        {"frequency after 1,1 in list mode, random", 4, 4, 6, one_one, true, VOREL_STRATEGY_FREQUENCY, true, 136},
        {"last position", 4, 4, 6, last_open, false, VOREL_STRATEGY_LAST_POSITION, false, 441},
        {"last position with four open", 4, 4, 6, {}, false, VOREL_STRATEGY_LAST_POSITION, false, -1},
        {"last position, one position", 1, 1, 6, {}, false, VOREL_STRATEGY_LAST_POSITION, false, 0},
        {"last position, two live colours",
         1,
         1,
         6,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         false,
         VOREL_STRATEGY_LAST_POSITION,
         false,
         4},
    };
    for (const GameCase& c : cases) {
        Status status;
        EXPECT_EQ(play(c, status), c.want) << c.name;
    }
}

// A single candidate: types 5 and 6 refuse, type 4 proposes it.
TEST(StrategyGames, SingleCandidateLeft) {
    const std::vector<Answered> solved = {{100, 4, 4}};
    for (int32_t type : {VOREL_STRATEGY_OPENING, VOREL_STRATEGY_LAST_POSITION, VOREL_STRATEGY_FREQUENCY}) {
        Status status;
        const GameCase c{"solved", 4, 4, 6, solved, false, type, false, 0};
        EXPECT_EQ(play(c, status), type == VOREL_STRATEGY_FREQUENCY ? 100 : -1) << type;
    }
}

// With randomize, the game's state through the exports gives the same guess
// as the same candidate set put into the engine directly.
TEST(StrategyGames, RandomLastPositionMatchesTheDirectState) {
    const GameCase c{"last position, random",      4,    4, 6, {{1211, 3, 3}, {1293, 0, 2}}, false,
                     VOREL_STRATEGY_LAST_POSITION, true, 0};
    testing::set_candidates(4, 4, 6, [](int32_t i, const int32_t*) {
        return score_indexes(1211, i, 4, 6) == Answer{3, 3} && score_indexes(1293, i, 4, 6) == Answer{0, 2};
    });
    ASSERT_EQ(engine.candidate_count, 5);
    engine.randomize = 1;
    seed_random(1);
    Status direct;
    tav4(direct.data(), VOREL_SEARCH_PREPARE, VOREL_STRATEGY_LAST_POSITION, 0);
    engine.randomize = 0;
    ASSERT_NE(direct[0], -1);
    Status played;
    EXPECT_EQ(play(c, played), direct[1]);
}

}  // namespace
}  // namespace vorel
