// The bitset-mode filter against a plain step-by-step run of the pass: one
// sweep step and one consistency test per code, exactly as the pass is
// defined. Both run side by side from the same state, and every call boundary
// compares the whole visible state: bits, cursor, digits and tally, current
// code, count, list end and entries, cells and colour bounds, and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/engine_state.h"
#include "support/game_driver.h"

namespace vorel {
namespace {

using testing::Status;

// The pass as defined, on its own copy of the state.
struct PlainPass {
    int32_t n = 0, q = 0, space = 0;
    bool track = false;
    std::vector<uint8_t> bits;
    std::vector<int32_t> list;
    int32_t cursor = 0, current = 0, count = 0, list_end = 0;
    int32_t digits[digit_slots] = {}, tally[max_colours] = {};
    int32_t guess[digit_slots] = {}, guess_tally[max_colours] = {};
    int32_t exact = 0, total = 0;
    int32_t cells[max_colours][max_positions] = {}, low[max_colours] = {}, high[max_colours] = {};

    // Takes over the game and the set the engine holds before a start call.
    void take_engine_set() {
        n = engine.positions;
        q = engine.colours;
        space = engine.code_space;
        track = engine.track_colour_bounds != 0;
        bits.assign(candidate_bits(), candidate_bits() + engine.bitset_bytes);
        list.assign(static_cast<size_t>(candidate_list_capacity), 0);
        current = engine.current_code;
    }

    void start(int32_t guess_index, int32_t answer_exact, int32_t answer_total) {
        for (int32_t c = 0; c < q; ++c) {
            low[c] = n;
            high[c] = 0;
            for (int32_t p = 0; p < n; ++p) cells[c][p] = 0;
            guess_tally[c] = 0;
        }
        exact = answer_exact;
        total = answer_total;
        int32_t g = guess_index % space;
        if (g < 0) g += space;
        for (int32_t p = 0; p < n; ++p) {
            guess[p] = g % q;
            ++guess_tally[guess[p]];
            g /= q;
        }
        for (int32_t p = 0; p < n; ++p) digits[p] = 0;
        digits[n] = 1;
        for (int32_t c = 0; c < q; ++c) tally[c] = 0;
        tally[0] = n - 1;
        tally[1] = 1;
        cursor = space;
        count = 0;
        list_end = 0;
    }

    bool consistent() const {
        int32_t hits = 0;
        for (int32_t p = 0; p < n; ++p) hits += digits[p] == guess[p];
        if (hits != exact) return false;
        if (exact > total) return true;
        int32_t sum = 0;
        for (int32_t c = 0; c < q; ++c) sum += std::min(tally[c], guess_tally[c]);
        return sum == total;
    }

    void run(int32_t budget) {
        for (int32_t unit = 0; unit < budget && cursor > 0; ++unit) {
            --cursor;
            for (int32_t p = 0;; ++p) {  // sweep_step
                const int32_t d = digits[p];
                --tally[d];
                if (d != 0) {
                    digits[p] = d - 1;
                    ++tally[d - 1];
                    break;
                }
                digits[p] = q - 1;
                ++tally[q - 1];
            }
            uint8_t& byte = bits[static_cast<size_t>(cursor >> 3)];
            const uint8_t bit = static_cast<uint8_t>(1u << (cursor & 7));
            if ((byte & bit) == 0) continue;
            if (!consistent()) {
                byte = static_cast<uint8_t>(byte & ~bit);
                continue;
            }
            current = cursor;
            if (count < candidate_list_capacity) list[static_cast<size_t>(list_end++)] = cursor;
            ++count;
            for (int32_t p = n - 1; p >= 0; --p) ++cells[digits[p]][p];
            if (!track) continue;
            for (int32_t c = q - 1; c >= 0; --c) {
                low[c] = std::min(low[c], tally[c]);
                high[c] = std::max(high[c], tally[c]);
            }
        }
    }

    // The engine's state against this one, at a call boundary.
    void expect_engine_matches() const {
        ASSERT_EQ(engine.cursor, cursor);
        ASSERT_EQ(engine.current_code, current);
        ASSERT_EQ(engine.candidate_count, count);
        ASSERT_EQ(engine.list_end, list_end);
        // The digits and tally are those of code `cursor` (the start state before the first step).
        for (int32_t p = 0; p <= n; ++p) ASSERT_EQ(engine.code_digits[p], digits[p]) << "digit " << p;
        for (int32_t c = 0; c < q; ++c) ASSERT_EQ(engine.colour_tally[c], tally[c]) << "tally " << c;
        for (int32_t c = 0; c < q; ++c) {
            ASSERT_EQ(engine.colour_min[c], low[c]) << "colour " << c;
            ASSERT_EQ(engine.colour_max[c], high[c]) << "colour " << c;
            for (int32_t p = 0; p < n; ++p) ASSERT_EQ(engine.cell_counts[c][p], cells[c][p]) << c << "," << p;
        }
        ASSERT_TRUE(std::equal(list.begin(), list.begin() + list_end, engine.candidate_list));
        ASSERT_EQ(0, std::memcmp(bits.data(), candidate_bits(), bits.size()));
    }
};

enum class SetShape { fresh, sparse, half, clustered, holed };

// Replaces the engine's set (bits inside the code space only).
void shape_set(SetShape shape, std::mt19937& random) {
    if (shape == SetShape::fresh) return;
    uint8_t* bits = candidate_bits();
    const int32_t space = engine.code_space;
    if (shape == SetShape::holed) {  // the fresh set with a few codes missing: dense in part
        for (int32_t hole = space / 300; hole >= 0; --hole) {
            const auto i = static_cast<int32_t>(random() % static_cast<uint32_t>(space));
            bits[i >> 3] = static_cast<uint8_t>(bits[i >> 3] & ~(1u << (i & 7)));
        }
        return;
    }
    std::memset(bits, 0, static_cast<size_t>(engine.bitset_bytes));
    const uint32_t per_mille = shape == SetShape::sparse ? 1 + random() % 40 : 500;
    int32_t run = 0;
    for (int32_t i = 0; i < space; ++i) {
        bool set;
        if (shape == SetShape::clustered) {  // runs of candidates and gaps, a few blocks long
            if (run == 0) run = static_cast<int32_t>(random() % 90) + 1;
            --run;
            set = (i / 97) % 3 != 0 && run > 30;
        } else {
            set = random() % 1000 < per_mille;
        }
        if (set) bits[i >> 3] = static_cast<uint8_t>(bits[i >> 3] | 1u << (i & 7));
    }
}

int32_t random_budget(std::mt19937& random, int32_t space) {
    switch (random() % 6) {
        case 0: return -static_cast<int32_t>(random() % 3);  // no work (0 is turned into -1)
        case 1: return static_cast<int32_t>(random() % 5) + 1;
        case 2: return static_cast<int32_t>(random() % 70) + 1;
        case 3: return static_cast<int32_t>(random() % 700) + 1;
        case 4: return static_cast<int32_t>(random() % static_cast<uint32_t>(space)) + 1;
        default: return 1 << 30;
    }
}

struct Game {
    int32_t n, k, q;
};

// Runs one pass in both and compares at every call boundary.
void compare_pass(PlainPass& plain, Status& status, int32_t guess, int32_t exact, int32_t total, std::mt19937& random) {
    plain.start(guess, exact, total);
    status[0] = VOREL_FILTER_START;
    tav2(status.data(), guess, exact, total);
    int calls = 0;
    while (plain.cursor > 0) {
        int32_t budget = random_budget(random, plain.space);
        if (budget == 0) budget = -1;
        status[0] = budget;
        tav2(status.data(), 0, 0, 0);
        plain.run(budget);
        SCOPED_TRACE(::testing::Message() << "call " << ++calls << " budget " << budget);
        plain.expect_engine_matches();
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(status[0], plain.count);
    EXPECT_EQ(status[1], plain.current);
}

TEST(BitsetFilterReference, RandomGamesSetsAnswersAndSplits) {
    std::mt19937 random(20261223);
    const Game games[] = {
        {1, 1, 7}, {2, 2, 20}, {2, 1, 3},  {3, 3, 1},  {3, 2, 13}, {4, 4, 6}, {4, 1, 6},  {4, 2, 17},
        {5, 5, 8}, {5, 1, 8},  {5, 2, 8},  {5, 3, 7},  {6, 6, 4},  {6, 2, 5}, {7, 7, 3},  {7, 2, 4},
        {8, 8, 2}, {8, 1, 4},  {3, 3, 20}, {4, 4, 11}, {6, 6, 6},  {6, 1, 9}, {3, 3, 10}, {4, 4, 9},
        {3, 3, 2}, {4, 4, 3},  {2, 2, 9},  {3, 3, 19}, {5, 5, 7},
    };
    for (const Game& g : games) {
        for (SetShape shape :
             {SetShape::fresh, SetShape::sparse, SetShape::half, SetShape::clustered, SetShape::holed}) {
            for (int32_t flags : {0, VOREL_SETUP_TRACK_COLOUR_BOUNDS}) {
                SCOPED_TRACE(::testing::Message() << g.n << "x" << g.q << " k" << g.k << " shape "
                                                  << static_cast<int>(shape) << " flags " << flags);
                Status status;
                testing::start_game(status, g.n, g.k, g.q, flags);
                shape_set(shape, random);
                PlainPass plain;
                plain.take_engine_set();
                const auto space = static_cast<uint32_t>(plain.space);
                const int32_t secret = static_cast<int32_t>(random() % space);
                for (int round = 0; round < 3; ++round) {
                    const int32_t guess =
                        static_cast<int32_t>(random() % (2 * space)) - static_cast<int32_t>(space / 2);
                    int32_t exact, total;
                    switch (random() % 4) {
                        case 0:  // an answer some code gives
                        case 1: {
                            int32_t a = guess % plain.space, b = secret, e = 0;
                            if (a < 0) a += plain.space;
                            int32_t ta[max_colours] = {}, tb[max_colours] = {};
                            for (int32_t p = 0; p < g.n; ++p, a /= g.q, b /= g.q) {
                                e += a % g.q == b % g.q;
                                ++ta[a % g.q];
                                ++tb[b % g.q];
                            }
                            int32_t t = 0;
                            for (int32_t c = 0; c < g.q; ++c) t += std::min(ta[c], tb[c]);
                            exact = e;
                            total = t;
                            break;
                        }
                        case 2:  // exact hits only
                            exact = static_cast<int32_t>(random() % static_cast<uint32_t>(g.n + 1));
                            total = exact - 1 - static_cast<int32_t>(random() % 3);
                            break;
                        default:  // anything, impossible answers included
                            exact = static_cast<int32_t>(random() % static_cast<uint32_t>(g.n + 3)) - 1;
                            total = static_cast<int32_t>(random() % static_cast<uint32_t>(g.n + 3)) - 1;
                            break;
                    }
                    SCOPED_TRACE(::testing::Message()
                                 << "round " << round << " guess " << guess << " answer " << exact << "," << total);
                    compare_pass(plain, status, guess, exact, total, random);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

// One answer applied to new games again and again, as a tree replay does,
// with other answers, other games and tracked bounds in between: whatever the
// pass keeps from an earlier pass must hold only for the same answer.
TEST(BitsetFilterReference, SameAnswerOverManyGames) {
    std::mt19937 random(77);
    const Game games[] = {{5, 5, 8}, {4, 4, 9}, {5, 5, 8}, {3, 3, 10}, {5, 5, 8}, {5, 4, 8}, {4, 4, 9}};
    const SetShape shapes[] = {SetShape::fresh, SetShape::holed, SetShape::fresh, SetShape::half};
    for (int round = 0; round < 42; ++round) {
        const Game& g = games[(round / 6) % std::size(games)];
        const SetShape shape = shapes[random() % std::size(shapes)];
        const int32_t flags = random() % 3 == 0 ? VOREL_SETUP_TRACK_COLOUR_BOUNDS : 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " " << g.n << "x" << g.q << " shape "
                                          << static_cast<int>(shape) << " flags " << flags);
        Status status;
        testing::start_game(status, g.n, g.k, g.q, flags);
        shape_set(shape, random);
        PlainPass plain;
        plain.take_engine_set();
        // Mostly the same answer; now and then one with other exact hits, or another guess.
        const uint32_t other = random() % 6;
        compare_pass(plain, status, other == 1 ? 1001 : 1000, other == 0 ? 0 : 1, 2, random);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Past the list's capacity: 5 positions of 16 colours keep 759,375 codes
// with no colour 0; the word that crosses the 500,000th survivor is split
// between listed and counted ones.
TEST(BitsetFilterReference, ListCapacityCrossedWithinAWord) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 2; ++trial) {
        Status status;
        testing::start_game(status, 5, 5, 16, VOREL_SETUP_TRACK_COLOUR_BOUNDS);
        PlainPass plain;
        plain.take_engine_set();
        compare_pass(plain, status, 0, 0, -1, random);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(plain.count, 759'375);
    }
}

}  // namespace
}  // namespace vorel
