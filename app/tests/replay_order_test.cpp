/*
 * Checks the answer part sizes, and the filter order built on them, against brute force. The exact
 * sizes must equal a count made by scoring each admissible code against the guess, while sampled
 * sizes only have to match in proportion. The ordering test then takes the sizes as given and asks
 * that the turns are merely rearranged, with sizes that never fall from one turn to the next.
 */
#include "replay_order.h"

#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

namespace vorel::app {
namespace {

// Every answer any code gives to `guess`, counted over the admissible codes.
std::map<Answer, int64_t> parts_of(const GameShape& shape, int32_t guess) {
    std::map<Answer, int64_t> parts;
    // A new answer starts at 0 in the map, so only answers that some code gives have an entry.
    for (const int32_t code : admissible_codes(shape)) ++parts[score(shape, guess, code)];
    return parts;
}

TEST(AnswerPartSizes, CountsEveryGuessAndAnswerAsScoringEveryCodeDoes) {
    // No limit, a repeat limit, fewer colours than positions, one position.
    for (const GameShape shape : {GameShape{4, 6, 4}, GameShape{4, 6, 1}, GameShape{5, 3, 2}, GameShape{5, 4, 5},
                                  GameShape{1, 5, 1}, GameShape{3, 7, 2}}) {
        // Packs the shape into one number for failure messages: {4, 6, 1} shows as 461.
        SCOPED_TRACE(shape.positions * 100 + shape.colours * 10 + shape.max_repeat);
        const AnswerPartSizes sizes(shape);
        EXPECT_FALSE(sizes.sampled());
        // Guesses run over the whole code space, including codes that break the repeat limit,
        // while the parts count admissible codes only.
        for (int32_t guess = 0; guess < shape.code_space(); ++guess) {
            const auto parts = parts_of(shape, guess);
            for (int32_t exact = 0; exact <= shape.positions; ++exact) {
                int64_t exact_only = 0;
                for (int32_t total = exact; total <= shape.positions; ++total) {
                    const auto found = parts.find(Answer{exact, total});
                    // Answers that no code gives, such as 3 exact hits of 4 in total at four
                    // positions, have no entry and must get size 0.
                    const int64_t want = found == parts.end() ? 0 : found->second;
                    exact_only += want;
                    ASSERT_EQ(sizes.size(Turn{guess, {exact, total}}), want) << guess << " " << exact << "," << total;
                }
                // A total below the exact hits tests the exact hits alone.
                EXPECT_EQ(sizes.size(Turn{guess, {exact, -1}}), exact_only);
            }
            // More hits than there are positions must give 0, whether the exact hits or only the
            // total is out of range.
            EXPECT_EQ(sizes.size(Turn{guess, {shape.positions + 1, shape.positions + 1}}), 0);
            EXPECT_EQ(sizes.size(Turn{guess, {1, shape.positions + 1}}), 0);
        }
    }
}

TEST(AnswerPartSizes, GuessesAreTakenModuloTheCodeSpace) {
    const GameShape shape{4, 6, 4};
    const AnswerPartSizes sizes(shape);
    const Turn turn{7, {1, 1}};
    EXPECT_EQ(sizes.size(Turn{7 + 1296 * 3, turn.answer}), sizes.size(turn));
}

TEST(AnswerPartSizes, ASampleKeepsTheLargePartsInProportion) {
    const GameShape shape{5, 8, 5};
    const AnswerPartSizes exact(shape);
    const AnswerPartSizes sampled(shape, 7 * 4000);  // 7 patterns, 4,000 of 32,768 codes
    ASSERT_TRUE(sampled.sampled());
    // Four guesses with different repeats: one colour five times, one colour four times and
    // another once (7 is the digits 7,0,0,0,0), all different, and two pairs with a single.
    for (const int32_t guess : {0, 7, index_of(shape, Digits{1, 2, 3, 4, 5}), index_of(shape, Digits{0, 0, 1, 1, 2})}) {
        int64_t sample_total = 0;
        for (int32_t e = 0; e <= 5; ++e)
            for (int32_t t = e; t <= 5; ++t) sample_total += sampled.size(Turn{guess, {e, t}});
        EXPECT_EQ(sample_total, 4000);  // every code of the shape is admissible
        for (int32_t e = 0; e <= 5; ++e)
            for (int32_t t = e; t <= 5; ++t) {
                const int64_t whole = exact.size(Turn{guess, {e, t}});
                // A part under 1,638 codes can expect fewer than 200 of the 4,000 samples; such
                // small counts stray further in proportion, so they are not held to the 25
                // percent.
                if (whole < 32768 / 20) continue;
                // Scales the sample up to the shape: 400 sampled codes stand for about 3,277.
                const double estimate = static_cast<double>(sampled.size(Turn{guess, {e, t}})) * 32768 / 4000;
                EXPECT_NEAR(estimate / static_cast<double>(whole), 1.0, 0.25) << guess << " " << e << "," << t;
            }
    }
}

TEST(CheapestFilterOrder, AppliesTheSameTurnsNarrowestFirst) {
    const GameShape shape{4, 6, 4};
    const AnswerPartSizes sizes(shape);
    // A fixed seed and plain modulo give the same turns on each run and standard library, which
    // the standard distributions would not promise.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<Turn> turns;
        // Lengths run from 0 to 6, so an empty history and a single turn are valid input too.
        const auto length = static_cast<size_t>(random() % 7);
        for (size_t i = 0; i < length; ++i) {
            const auto guess = static_cast<int32_t>(random() % 1296);
            const auto secret = static_cast<int32_t>(random() % 1296);
            // Each turn draws its own secret, so the answers may contradict one another; the order
            // depends on the size of each turn alone.
            turns.push_back(Turn{guess, score(shape, guess, secret)});
        }
        const std::vector<Turn> ordered = cheapest_filter_order(sizes, turns);
        ASSERT_TRUE(std::is_permutation(ordered.begin(), ordered.end(), turns.begin(), turns.end()));
        for (size_t i = 1; i < ordered.size(); ++i) ASSERT_LE(sizes.size(ordered[i - 1]), sizes.size(ordered[i]));
    }
}

}  // namespace
}  // namespace vorel::app
