// The colour classes of a candidate set: found by the fast exchange tests
// (the candidates as bits, record by record or block by block) they are the
// classes of the plain definition, on sets with and without symmetries, in
// bitset and list mode.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "search/colour_classes.h"
#include "search/search_preparation.h"
#include "support/candidate_set.h"

namespace vorel {
namespace {

using testing::answer_candidates;
using testing::set_candidates;

// The plain definition: colours a and b share a class when exchanging them
// everywhere maps the set onto itself; classes grouped as find groups them
// (each colour, highest first, joins the first class whose first colour it
// exchanges with).
std::vector<int32_t> plain_classes(const std::set<int32_t>& set) {
    const int32_t n = engine.positions, q = engine.colours;
    const auto keeps = [&](int32_t a, int32_t b) {
        for (const int32_t code : set) {
            int32_t digits[digit_slots], tally[max_colours];
            split_index(code, n, q, digits, tally);
            for (int32_t p = 0; p < n; ++p) digits[p] = digits[p] == a ? b : (digits[p] == b ? a : digits[p]);
            if (set.count(digits_to_index(digits, n, q)) == 0) return false;
        }
        return true;
    };
    std::vector<int32_t> first, class_of(static_cast<size_t>(q));
    for (int32_t c = q - 1; c >= 0; --c) {
        size_t k = 0;
        while (k < first.size() && !keeps(first[k], c)) ++k;
        if (k == first.size()) first.push_back(c);
        class_of[static_cast<size_t>(c)] = static_cast<int32_t>(k);
    }
    return class_of;
}

std::set<int32_t> current_set() {
    std::set<int32_t> set;
    for (int32_t code = 0; code < engine.code_space; ++code)
        if (bit_test(code)) set.insert(code);
    return set;
}

std::vector<int32_t> found_classes(bool list_mode) {
    engine.list_mode = list_mode ? 1 : 0;
    const int32_t offset = build_candidate_table(engine.colours);
    EXPECT_GE(offset, 0);
    ColourClasses classes{};
    classes.find(engine.work_area + offset, engine.candidate_count, engine.positions + engine.colours);
    std::vector<int32_t> class_of;
    for (int32_t c = 0; c < engine.colours; ++c) class_of.push_back(classes.class_of(c));
    return class_of;
}

TEST(ColourClasses, FastSwapTestsGiveThePlainClasses) {
    struct Shape {
        int32_t n, k, q;
    };
    // Dense and sparse sets (block by block and record by record), one position included.
    const Shape shapes[] = {{4, 4, 6}, {3, 2, 8}, {5, 5, 4}, {2, 2, 10}, {1, 1, 7}, {4, 2, 7}};
    std::mt19937 random(15);
    for (const Shape& shape : shapes) {
        for (int trial = 0; trial < 12; ++trial) {
            set_candidates(shape.n, shape.k, shape.q, [](int32_t) { return true; });
            // Answers to a few guesses leave the colours they did not use interchangeable.
            const int answers = trial % 4;
            for (int a = 0; a < answers && engine.candidate_count > 0; ++a) {
                const int32_t guess = std::uniform_int_distribution<int32_t>(0, engine.code_space - 1)(random);
                const int32_t secret =
                    engine
                        .candidate_list[std::uniform_int_distribution<int32_t>(0, engine.candidate_count - 1)(random)];
                const Answer answer = score_indexes(guess, secret, engine.positions, engine.colours);
                answer_candidates(guess, answer.exact_hits, answer.total_hits);
            }
            // A code struck out or added breaks most symmetries.
            if (trial % 3 == 2) {
                const int32_t code = std::uniform_int_distribution<int32_t>(0, engine.code_space - 1)(random);
                if (bit_test(code))
                    bit_clear(code);
                else
                    bit_set(code);
                testing::recount_candidates();
            }
            const std::set<int32_t> set = current_set();
            const std::vector<int32_t> expected = plain_classes(set);
            SCOPED_TRACE(::testing::Message()
                         << shape.n << "x" << shape.q << " trial " << trial << ", " << set.size() << " candidates");
            EXPECT_EQ(found_classes(false), expected);
            EXPECT_EQ(found_classes(true), expected);  // the bitset is overwritten now
        }
    }
}

// 8 positions and 10 colours: no outcome table of one entry per code fits
// in work_area, so classes could never be used and none are found.
TEST(ColourClasses, NoneWhereTheirOutcomesCannotFit) {
    testing::set_game_parameters(8, 8, 10);
    engine.candidate_count = 0;
    for (int32_t code = 5000; code > 0; code -= 7) engine.candidate_list[engine.candidate_count++] = code;
    engine.list_end = engine.candidate_count;
    EXPECT_EQ(found_classes(true), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

}  // namespace
}  // namespace vorel
