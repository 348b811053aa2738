// The feedback filter in both modes against the plain model, split into budgets any way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "support/candidate_model.h"

namespace vorel {
namespace {

using testing::CandidateModel;
using testing::Status;

// Start call, then continuation calls with budgets from `next_budget` until the pass ends.
void filter(Status& status, int32_t guess, int32_t exact, int32_t total, int64_t length,
            const std::function<int32_t()>& next_budget) {
    status[0] = VOREL_FILTER_START;
    tav2(status.data(), guess, exact, total);
    while (length > 0) {
        const int32_t budget = next_budget();
        status[0] = budget;
        tav2(status.data(), 0, 0, 0);
        if (budget > 0) length -= budget;
        if (length > 0) {
            ASSERT_EQ(status[0], budget);  // a counted pass leaves the budget until its end
        }
        if (engine.list_mode == 0 && engine.cursor < engine.code_space) {
            // Between calls the sweep's digits and tally are those of code `cursor`.
            int32_t digits[digit_slots], tally[max_colours];
            split_index(engine.cursor, engine.positions, engine.colours, digits, tally);
            for (int32_t p = 0; p < engine.positions; ++p) ASSERT_EQ(engine.code_digits[p], digits[p]);
            ASSERT_EQ(engine.code_digits[engine.positions], 0);
            for (int32_t c = 0; c < engine.colours; ++c) ASSERT_EQ(engine.colour_tally[c], tally[c]);
        }
    }
}

void filter_at_once(Status& status, int32_t guess, int32_t exact, int32_t total) {
    const int64_t length = engine.list_mode ? engine.candidate_count : engine.code_space;
    filter(status, guess, exact, total, length, [] { return 1 << 30; });
}

std::vector<int32_t> engine_list() {
    return std::vector<int32_t>(engine.candidate_list, engine.candidate_list + engine.candidate_count);
}

struct Game {
    int32_t n, k, q, flags;
};

const Game games[] = {
    {4, 4, 6, VOREL_SETUP_TRACK_COLOUR_BOUNDS},
    {4, 1, 6, 0},
    {5, 3, 7, VOREL_SETUP_TRACK_COLOUR_BOUNDS},
    {3, 3, 13, VOREL_SETUP_TRACK_COLOUR_BOUNDS},
    {6, 6, 3, 0},
    {2, 2, 20, VOREL_SETUP_TRACK_COLOUR_BOUNDS},
    {1, 1, 9, VOREL_SETUP_TRACK_COLOUR_BOUNDS},
    {7, 2, 4, VOREL_SETUP_TRACK_COLOUR_BOUNDS},
    {3, 3, 1, 0},
};

// Three answers per game, each one a real answer for a random secret, so that
// the sets shrink as in play; each pass is split into random budgets (some
// negative) and compared with the model: status block, list and bitset.
TEST(FeedbackFilter, RandomBudgetsMatchModelAndOneCall) {
    std::mt19937 random(11);
    for (const Game& g : games) {
        for (bool list_mode : {false, true}) {
            SCOPED_TRACE(::testing::Message() << g.n << "x" << g.q << " k" << g.k << (list_mode ? " list" : " bits"));
            CandidateModel model = CandidateModel::admissible(g.n, g.k, g.q);
            Status split;
            testing::start_game(split, g.n, g.k, g.q, g.flags);
            const int32_t secret = static_cast<int32_t>(random() % static_cast<uint32_t>(model.space));
            for (int round = 0; round < 3; ++round) {
                const int32_t guess = static_cast<int32_t>(random() % static_cast<uint32_t>(model.space));
                Answer a = score_indexes(guess, secret, g.n, g.q);
                if (round == 1) a.total_hits = -1;  // exact hits only
                const Status before = split;
                const int32_t previous_code = engine.current_code;
                const int64_t length = engine.list_mode ? engine.candidate_count : engine.code_space;
                const uint32_t spread = random() % 2 == 0 ? 4 : 300;
                filter(split, guess, a.exact_hits, a.total_hits, length,
                       [&] {  // a budget of 0 would be a start call; -1 does no work
                           const int32_t b = static_cast<int32_t>(random() % spread);
                           return b == 0 ? -1 : b;
                       });
                const std::vector<int32_t> split_list = engine_list();
                const std::vector<char> split_bits = testing::engine_members();
                model.apply(guess, a.exact_hits, a.total_hits);
                const Status want = model.filter_report(before, previous_code, g.flags != 0);
                EXPECT_EQ(testing::status_words(split), testing::status_words(want));
                EXPECT_EQ(split_list, model.descending());
                if (!engine.list_mode) {
                    EXPECT_EQ(split_bits, model.member);
                    EXPECT_EQ(testing::bits_past_code_space(), 0u);
                }
                if (round == 0 && list_mode)
                    tav3(split.data(), 0, 0, VOREL_NAV_ENTER_LIST);  // from now on filter the list
            }
        }
    }
}

TEST(FeedbackFilter, SplitPassEqualsOneCallPass) {
    std::mt19937 random(5);
    const Game g{5, 5, 6, VOREL_SETUP_TRACK_COLOUR_BOUNDS};
    const int32_t guesses[] = {1234, 77, 5000};
    const Answer answers[] = {{1, 2}, {0, 2}, {1, -1}};
    for (bool list_mode : {false, true}) {
        std::vector<int32_t> blocks[2], lists[2];
        for (int run = 0; run < 2; ++run) {
            Status status;
            testing::start_game(status, g.n, g.k, g.q, g.flags);
            for (int round = 0; round < 3; ++round) {
                const int64_t length = engine.list_mode ? engine.candidate_count : engine.code_space;
                if (run == 0) {
                    filter(status, guesses[round], answers[round].exact_hits, answers[round].total_hits, length,
                           [&] { return static_cast<int32_t>(random() % 97) + 1; });
                } else {
                    filter_at_once(status, guesses[round], answers[round].exact_hits, answers[round].total_hits);
                }
                if (round == 0 && list_mode) tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
                const std::vector<int32_t> words = testing::status_words(status);
                blocks[run].insert(blocks[run].end(), words.begin(), words.end());
                const std::vector<int32_t> list = engine_list();
                lists[run].insert(lists[run].end(), list.begin(), list.end());
            }
        }
        EXPECT_EQ(blocks[0], blocks[1]);
        EXPECT_EQ(lists[0], lists[1]);
    }
}

TEST(FeedbackFilter, WorkedGame) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    testing::apply_answer(status, 7, 1, 1, 1296, 500);
    EXPECT_EQ(status[0], 256);
}

struct EdgeCase {
    const char* what;
    int32_t guess, exact, total;
};

// Against the model on 4 positions, 6 colours, max_repeat 2 with bounds kept.
TEST(FeedbackFilter, EdgeAnswers) {
    const EdgeCase cases[] = {
        {"full hit on a candidate", 51, 4, 4},
        {"full hit on a non-candidate", 0, 4, 4},
        {"exact hits only", 100, 2, -1},
        {"no shared colour", 51, 0, 0},
        {"guess beyond the code space", 1296 + 51, 1, 3},
        {"negative guess", -1, 0, 1},
        {"impossible exact", 51, 5, 5},
        {"impossible total", 51, 0, 7},
        {"negative exact", 51, -1, -2},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Status status;
        testing::start_game(status, 4, 2, 6, VOREL_SETUP_TRACK_COLOUR_BOUNDS);
        CandidateModel model = CandidateModel::admissible(4, 2, 6);
        const Status before = status;
        const int32_t previous = engine.current_code;
        filter_at_once(status, c.guess, c.exact, c.total);
        model.apply(c.guess, c.exact, c.total);
        EXPECT_EQ(testing::status_words(status), testing::status_words(model.filter_report(before, previous, true)));
    }
}

TEST(FeedbackFilter, FullHitLeavesTheGuess) {
    Status status;
    testing::start_game(status, 4, 1, 6);
    filter_at_once(status, 51, 4, 4);
    EXPECT_EQ(status[0], 1);
    EXPECT_EQ(status[1], 51);
    EXPECT_EQ(engine.candidate_list[0], 51);
}

TEST(FeedbackFilter, EmptyResultReportsInBothModes) {
    for (bool list_mode : {false, true}) {
        for (int32_t flags : {0, VOREL_SETUP_TRACK_COLOUR_BOUNDS}) {
            Status status;
            testing::start_game(status, 4, 1, 6, flags);
            filter_at_once(status, 51, 1, 2);
            if (list_mode) tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
            const int32_t before_code = engine.current_code;
            const int32_t smallest = engine.candidate_list[engine.candidate_count - 1];
            filter_at_once(status, 51, 4, 0);  // exact 4 with total 0: nothing fits
            EXPECT_EQ(status[0], 0);
            // Bitset mode keeps the code of before; list mode the last entry it examined.
            EXPECT_EQ(status[1], list_mode ? smallest : before_code);
            for (int32_t p = 0; p < 4; ++p) {
                EXPECT_EQ(status[2 + p], 0);
                for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(status[VOREL_STATUS_CELL(p, c)], 0);
            }
            for (int32_t c = 0; c < 6; ++c) {
                EXPECT_EQ(status[VOREL_STATUS_COLOUR_MIN + c], 4);
                EXPECT_EQ(status[VOREL_STATUS_COLOUR_MAX + c], 0);
            }
        }
    }
}

TEST(FeedbackFilter, UntrackedBoundsStayAtTheirStartValues) {
    Status status;
    testing::start_game(status, 4, 4, 6);
    filter_at_once(status, 7, 1, 1);
    for (int32_t c = 0; c < 6; ++c) {
        EXPECT_EQ(status[VOREL_STATUS_COLOUR_MIN + c], 4);
        EXPECT_EQ(status[VOREL_STATUS_COLOUR_MAX + c], 0);
    }
}

TEST(FeedbackFilter, CallAfterTheEndReportsAgain) {
    for (bool list_mode : {false, true}) {
        Status status;
        testing::start_game(status, 4, 2, 6, VOREL_SETUP_TRACK_COLOUR_BOUNDS);
        filter_at_once(status, 51, 1, 2);
        if (list_mode) tav3(status.data(), 0, 0, VOREL_NAV_ENTER_LIST);
        filter_at_once(status, 100, 0, 2);
        const std::vector<int32_t> first = testing::status_words(status);
        status[0] = 1;
        tav2(status.data(), 0, 0, 0);
        EXPECT_EQ(testing::status_words(status), first);
    }
}

TEST(FeedbackFilter, StartCallWritesNothing) {
    Status status;
    testing::start_game(status, 4, 2, 6);
    Status before = status;
    status[0] = 0;
    before[0] = 0;
    tav2(status.data(), 51, 1, 2);
    EXPECT_EQ(testing::status_words(status), testing::status_words(before));
}

// 5 positions of 16 colours, exact 0 only: 15^5 = 759,375 survivors, more than the list holds.
TEST(FeedbackFilter, ListKeepsTheHighestSurvivorsPastItsCapacity) {
    Status status;
    testing::start_game(status, 5, 5, 16);
    filter(status, 0, 0, -1, engine.code_space, [] { return 333'333; });
    EXPECT_EQ(status[0], 759'375);
    EXPECT_EQ(engine.list_end, candidate_list_capacity);
    int32_t digits[digit_slots], tally[max_colours];
    for (int32_t i = 0; i < candidate_list_capacity; i += 997) {
        split_index(engine.candidate_list[i], 5, 16, digits, tally);
        ASSERT_EQ(tally[0], 0);
    }
    for (int32_t i = 1; i < candidate_list_capacity; ++i)
        ASSERT_GT(engine.candidate_list[i - 1], engine.candidate_list[i]);
    // The 500,000th highest code with no colour 0: digits run over 1..15, so it is
    // the 500,000th number below 15^5 in base 15, shifted up by one per digit.
    int32_t rank = 759'375 - candidate_list_capacity, code = 0, place = 1;
    for (int p = 0; p < 5; ++p, place *= 16) {
        code += (rank % 15 + 1) * place;
        rank /= 15;
    }
    EXPECT_EQ(engine.candidate_list[candidate_list_capacity - 1], code);
    EXPECT_EQ(status[1], 1 + 16 + 256 + 4096 + 65536);  // the smallest survivor, colour 1 everywhere
}

// The list-mode pass as plainly defined: digits by division, the consistency
// test step by step, the survivors compacted in place. It mirrors the engine
// call by call, reading the guess digits afresh in each call as the engine does.
struct ListPassModel {
    int32_t n = 0, q = 0, space = 0, length = 0, cursor = 0, count = 0, current = 0;
    bool track = false;
    int32_t exact = 0, total = 0;
    std::vector<int32_t> list;  // entries 0 .. length (one past the walk, which must stay as it was)
    int32_t cells[max_colours][max_positions] = {};
    int32_t low[max_colours] = {}, high[max_colours] = {};

    // The state right after the engine's start call.
    void start() {
        n = engine.positions, q = engine.colours, space = engine.code_space;
        track = engine.track_colour_bounds != 0;
        exact = engine.answer_exact_hits, total = engine.answer_total_hits;
        length = engine.list_length, cursor = 0, count = 0, current = engine.current_code;
        list.assign(engine.candidate_list, engine.candidate_list + std::min(length + 1, candidate_list_capacity));
        std::copy(&engine.cell_counts[0][0], &engine.cell_counts[0][0] + max_colours * max_positions, &cells[0][0]);
        std::copy(engine.colour_min, engine.colour_min + max_colours, low);
        std::copy(engine.colour_max, engine.colour_max + max_colours, high);
    }

    bool fits(int32_t code, const int32_t* guess) const {
        int32_t code_colour[max_positions], code_tally[max_colours] = {}, guess_tally[max_colours] = {};
        int32_t hits = 0;
        for (int32_t p = 0, rest = code; p < n; ++p, rest /= q) {
            code_colour[p] = rest % q;
            ++code_tally[code_colour[p]];
            ++guess_tally[guess[p]];
            hits += code_colour[p] == guess[p];
        }
        if (hits != exact) return false;
        if (exact > total) return true;
        int32_t sum = 0;
        for (int32_t c = 0; c < q; ++c) sum += std::min(code_tally[c], guess_tally[c]);
        return sum == total;
    }

    void keep(int32_t code) {
        list[static_cast<size_t>(count++)] = code;
        int32_t tally[max_colours] = {};
        for (int32_t p = 0, rest = code; p < n; ++p, rest /= q) {
            ++cells[rest % q][p];
            ++tally[rest % q];
        }
        if (!track) return;
        for (int32_t c = 0; c < q; ++c) low[c] = std::min(low[c], tally[c]), high[c] = std::max(high[c], tally[c]);
    }

    // One continuation call; true when it completes the pass.
    bool run(int32_t budget) {
        if (budget > 0 && cursor < length) {
            const int32_t end = std::min(length, cursor + budget);
            for (; cursor < end; ++cursor) {
                const int32_t code = list[static_cast<size_t>(cursor)];
                current = code;
                if (code >= 0 && code < space && fits(code, engine.guess_digits)) keep(code);
            }
        }
        if (cursor < length) return false;
        if (count > 0) current = list[static_cast<size_t>(count - 1)];
        return true;
    }

    void expect_engine_matches() const {
        ASSERT_EQ(engine.cursor, cursor);
        ASSERT_EQ(engine.candidate_count, count);
        ASSERT_EQ(engine.current_code, current);
        ASSERT_TRUE(std::equal(list.begin(), list.end(), engine.candidate_list));
        ASSERT_TRUE(std::equal(&cells[0][0], &cells[0][0] + max_colours * max_positions, &engine.cell_counts[0][0]));
        ASSERT_TRUE(std::equal(low, low + max_colours, engine.colour_min));
        ASSERT_TRUE(std::equal(high, high + max_colours, engine.colour_max));
    }
};

// A game of n positions and q colours in list mode, set straight into the
// state (a real setup of the large games would sweep up to 100,000,000 codes).
void enter_list_game(int32_t n, int32_t q, bool track, const std::vector<int32_t>& list) {
    reset_engine_state();
    engine.positions = n, engine.colours = q, engine.max_repeat = n, engine.last_colour = q - 1;
    engine.code_space = static_cast<int32_t>(testing::code_space_of(n, q));
    engine.bitset_bytes = (engine.code_space + 7) / 8;
    engine.track_colour_bounds = track;
    engine.list_mode = 1;
    engine.list_holds_every_candidate = 1;
    engine.candidate_count = static_cast<int32_t>(list.size());
    std::copy(list.begin(), list.end(), engine.candidate_list);
}

// Distinct codes in descending order: about `size` of them, all below
// `space`, at most `max_repeat` of a colour where that leaves any.
std::vector<int32_t> random_list(std::mt19937& random, int32_t n, int32_t q, int32_t space, int32_t size,
                                 int32_t max_repeat) {
    std::vector<int32_t> list;
    const bool dense = int64_t{size} * 2 > space;
    for (int32_t tries = 0; static_cast<int32_t>(list.size()) < size && tries < 4 * size + 16; ++tries) {
        const int32_t code = dense ? space - 1 - tries : static_cast<int32_t>(random() % static_cast<uint32_t>(space));
        if (code < 0) break;
        int32_t tally[max_colours] = {}, most = 0;
        for (int32_t p = 0, rest = code; p < n; ++p, rest /= q) most = std::max(most, ++tally[rest % q]);
        if (most <= max_repeat && (!dense || random() % 4 != 0)) list.push_back(code);
    }
    std::sort(list.rbegin(), list.rend());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The list filter against the plain definition on many random games: 1-8
// positions and 1-20 colours within the code-space limit, lists of every
// density (some with entries out of order or outside the code space), real,
// exact-only and impossible answers, bounds kept or not, each pass split into
// random budgets and compared at every call boundary; now and then the guess
// digits are overwritten between calls, as another pass would.
TEST(FeedbackFilter, ListPassMatchesThePlainDefinitionCallByCall) {
    std::mt19937 random(2026);
    auto below = [&](int32_t bound) { return static_cast<int32_t>(random() % static_cast<uint32_t>(bound)); };
    for (int game = 0; game < 300; ++game) {
        const int32_t n = 1 + below(8);
        int32_t most_colours = 1;
        while (most_colours < max_colours && testing::code_space_of(n, most_colours + 1) <= max_code_space)
            ++most_colours;
        const int32_t q = game % 3 == 0 ? most_colours : 1 + below(most_colours);
        const auto space = static_cast<int32_t>(testing::code_space_of(n, q));
        const int32_t size = std::min(space, static_cast<int32_t>(std::exp2(random() % 1700 / 100.0)));
        std::vector<int32_t> list = random_list(random, n, q, space, size, random() % 3 == 0 ? 1 + below(n) : n);
        if (list.empty()) list.push_back(below(space));
        if (random() % 8 == 0) {  // a few entries that are no codes of this game, or out of order
            for (int i = 0; i < 4; ++i) {
                const int32_t values[] = {-1 - below(1000), space + below(1000), below(space), INT32_MIN};
                list[static_cast<size_t>(below(static_cast<int32_t>(list.size())))] = values[below(4)];
            }
        }
        const bool track = random() % 2 == 0;
        SCOPED_TRACE(::testing::Message() << "game " << game << ": " << n << "x" << q << ", " << list.size()
                                          << " entries" << (track ? ", bounds" : ""));
        enter_list_game(n, q, track, list);
        for (int pass = 0; pass < 2; ++pass) {
            int32_t guess = below(space);
            if (random() % 10 == 0) guess = random() % 2 ? -1 - below(space) : space + below(space);
            const int32_t secret = list[static_cast<size_t>(below(static_cast<int32_t>(list.size())))];
            Answer a =
                score_indexes(((guess % space) + space) % space, secret >= 0 && secret < space ? secret : 0, n, q);
            switch (random() % 8) {
                case 0: a.total_hits = -1; break;                                                     // exact hits only
                case 1: a.total_hits = a.exact_hits > 0 ? below(a.exact_hits) : a.total_hits; break;  // total < exact
                case 2: a = {below(n + 3) - 1, below(n + 4) - 1}; break;  // any pair, most impossible
                default: break;
            }
            Status status;
            status[0] = VOREL_FILTER_START;
            tav2(status.data(), guess, a.exact_hits, a.total_hits);
            ListPassModel model;
            model.start();
            const int32_t spread = 1 + below(std::max(1, model.length));
            for (bool complete = false; !complete;) {
                int32_t budget = random() % 4 == 0 ? 1 << 30 : 1 + below(spread);
                if (random() % 16 == 0) budget = -below(3);
                if (budget == 0) budget = -1;  // 0 would start a new pass
                if (random() % 12 == 0)
                    for (int32_t p = 0; p < n; ++p) engine.guess_digits[p] = below(q), engine.guess_tally[p] = below(9);
                status[0] = budget;
                const Status before = status;
                tav2(status.data(), 0, 0, 0);
                complete = model.run(budget);
                model.expect_engine_matches();
                if (!complete) {
                    ASSERT_EQ(testing::status_words(status), testing::status_words(before));
                    continue;
                }
                Status want = before;
                want[0] = model.count;
                want[1] = model.current;
                testing::CandidateModel shape;
                shape.n = n, shape.q = q;
                shape.write_statistics(want, model.cells, model.low, model.high);
                ASSERT_EQ(testing::status_words(status), testing::status_words(want));
            }
            if (model.count == 0) break;
            list.assign(engine.candidate_list, engine.candidate_list + model.count);
        }
    }
}

}  // namespace
}  // namespace vorel
