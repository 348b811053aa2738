/*
 * Checks the parts that need no engine: scoring and counting codes, reading and printing codes,
 * answers and history entries, and matching command and strategy names. Values go straight into
 * free functions and the results are compared, so the tests share no state but a constant shape
 * and can run in any order. Codes are numbers whose lowest digit is the first position, and an
 * answer holds exact hits and then total hits, while typed and printed answers give exact hits and
 * then colour-only hits. Much of the expected data rests on these two conventions.
 */
#include <gtest/gtest.h>

#include "code_text.h"
#include "command_names.h"
#include "game_rules.h"
#include "history_entry.h"
#include "strategy.h"

namespace vorel::app {
namespace {

// Repeats up to the number of positions put no restriction on codes, so each index from 0 to 1295
// is a valid code.
const GameShape k4x6{4, 6, 4};

TEST(GameRules, ScoresByExactAndTotalHits) {
    const GameShape two{2, 3, 2};
    // guess 0,1 against code 1,0; guess 0,0 against code 0,1 (position 0 first)
    EXPECT_EQ(score(two, index_of(two, {0, 1}), index_of(two, {1, 0})), (Answer{0, 2}));
    // The first 0 is an exact hit; the second finds no 0 left in the code, so the total stays at
    // 1.
    EXPECT_EQ(score(two, index_of(two, {0, 0}), index_of(two, {0, 1})), (Answer{1, 1}));
    EXPECT_EQ(score(k4x6, 7, 7), winning_answer(k4x6));
    // 8 = 2 x 1 + 1 x 6: the first position carries the weight 1, the next one 6.
    EXPECT_EQ(digits_of(k4x6, 8), (Digits{2, 1, 0, 0}));
}

TEST(GameRules, AdmissibleCountMatchesEnumeration) {
    // The shapes include edge cases: 5 positions with 3 colours and no repeats allow no code, and
    // a single colour allows exactly one.
    for (const GameShape& shape : {GameShape{4, 6, 1}, GameShape{4, 6, 2}, GameShape{4, 6, 4}, GameShape{5, 3, 1},
                                   GameShape{3, 1, 3}, GameShape{5, 4, 2}, GameShape{1, 5, 1}}) {
        EXPECT_EQ(admissible_count(shape), static_cast<int64_t>(admissible_codes(shape).size()))
            << shape.positions << "x" << shape.colours << " k" << shape.max_repeat;
    }
    EXPECT_EQ(admissible_count(GameShape{4, 6, 1}), 360);
    // 10 x 9 x 8 x 7 x 6 x 5 x 4 x 3. The code space has 100,000,000 codes, so the count is
    // compared with a worked figure instead of an enumeration.
    EXPECT_EQ(admissible_count(GameShape{8, 10, 1}), 1'814'400);
}

TEST(GameRules, ShapeLimits) {
    EXPECT_EQ(GameShape{}.problem(), "");
    EXPECT_NE((GameShape{9, 6, 4}).problem(), "");
    EXPECT_NE((GameShape{0, 6, 4}).problem(), "");
    EXPECT_NE((GameShape{4, 21, 4}).problem(), "");
    EXPECT_NE((GameShape{8, 11, 8}).problem(), "");  // code space above 100,000,000
    // Two colours used at most twice cover 4 pegs, one short of the 5 positions.
    EXPECT_NE((GameShape{5, 2, 2}).problem(), "");   // no code fits
    // 10^8 is exactly the limit and still allowed, while 11^8 = 214,358,881 above is not.
    EXPECT_EQ((GameShape{8, 10, 8}).problem(), "");
}

TEST(CodeText, CodesParseInLettersOrDigitsAndPrintBack) {
    // B is digit 1 and A is digit 0, so BBAA is 1 + 6 = 7.
    EXPECT_EQ(parse_code(k4x6, "BBAA").value, 7);
    EXPECT_EQ(parse_code(k4x6, "b b-a,a").value, 7);
    EXPECT_EQ(parse_code(k4x6, "1100").value, 7);
    EXPECT_EQ(format_code(k4x6, 7, {}), "BBAA");
    EXPECT_EQ(format_code(k4x6, 8, {PegStyle::digits, ColourDepth::none}), "2100");
    // Goes through both ends of the range; 215 = 5 + 5 x 6 + 5 x 36 is FFFA.
    for (int32_t code : {0, 1, 215, 1295}) EXPECT_EQ(parse_code(k4x6, format_code(k4x6, code, {})).value, code);
}

TEST(CodeText, BadCodesAreExplained) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c : {Case{"ABC", "has 3"}, Case{"ABCDE", "has 5"}, Case{"ABCG", "'G' is not a colour"},
                          Case{"AB?D", "'?' is not a colour"}, Case{"0126", "'6' is not a colour"}}) {
        const auto parsed = parse_code(k4x6, c.text);
        EXPECT_FALSE(parsed.value) << c.text;
        // Looks for a part of the message only, so the wording around it can change.
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}

TEST(CodeText, AnswersParseAndImpossibleOnesAreRefused) {
    // 1 exact and 2 colour-only hits are stored as 1 exact and 3 in total.
    EXPECT_EQ(parse_answer(k4x6, "1 2").value, (Answer{1, 3}));
    EXPECT_EQ(parse_answer(k4x6, "1,2").value, (Answer{1, 3}));
    EXPECT_EQ(parse_answer(k4x6, "12").value, (Answer{1, 3}));
    EXPECT_EQ(parse_answer(k4x6, "4 0").value, winning_answer(k4x6));
    // "3 1" adds up to 4 but cannot occur: with three pegs in place, the fourth has no other
    // position to belong to. "2 3" and "5 0" exceed the four pegs.
    for (const char* bad : {"3 1", "2 3", "5 0", "x", "1", "1 2 3", "-1 0"}) {
        const auto parsed = parse_answer(k4x6, bad);
        EXPECT_FALSE(parsed.value) << bad;
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(CodeText, HistoryEntriesParseInEveryForm) {
    const Turn bbaa_1_0{7, Answer{1, 1}};
    for (const char* text : {"BBAA=1,0", "BBAA 1 0", "bbaa 10", "BBAA 1/0", "B B A A 1 0", "  BBAA\t1 0 "})
        EXPECT_EQ(parse_entry(k4x6, text).value, bbaa_1_0) << text;
    EXPECT_EQ(parse_entry(k4x6, "1100 1 0").value, bbaa_1_0);  // digits for colours
    // With digits on both sides, the split has to come out as four pegs and then the two answer
    // digits.
    EXPECT_EQ(parse_entry(k4x6, "1100 10").value, bbaa_1_0);
    EXPECT_EQ(entry_text(k4x6, bbaa_1_0, {}), "BBAA=1,0");
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c : {Case{"BBAA", "an entry is a guess and its answer"}, Case{"BBA=1,0", "has 3"},
                          Case{"BBAA=3,1", "impossible answer"}, Case{"BBAA 1 0 0", "has 6"},
                          Case{"BBAG 1 0", "'G' is not a colour"}}) {
        const auto parsed = parse_entry(k4x6, c.text);
        EXPECT_FALSE(parsed.value) << c.text;
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}

TEST(CodeText, NumbersAndCountsReadRight) {
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(999), "999");
    EXPECT_EQ(grouped(1296), "1,296");
    EXPECT_EQ(grouped(100'000'000), "100,000,000");
    EXPECT_EQ(count_text(1, "candidate"), "1 candidate");
    EXPECT_EQ(count_text(32768, "candidate"), "32,768 candidates");
    EXPECT_EQ(guesses_text(1), "1 guess");
    EXPECT_EQ(guesses_text(0), "0 guesses");
}

TEST(CodeText, QuotedInputIsShortAndPrintable) {
    EXPECT_EQ(quoted_input("ABC"), "'ABC'");
    // The length is given, so exactly these five bytes go in; the four after the letter come out
    // as two-digit upper-case hex escapes.
    EXPECT_EQ(quoted_input(std::string("a\x01\x1b\n\xff", 5)), "'a\\x01\\x1B\\x0A\\xFF'");
    EXPECT_EQ(quoted_input(std::string(1000, 'A')), "'" + std::string(40, 'A') + "...'");
    EXPECT_EQ(printable("C:\\x y", 10), "C:\\x y");  // nothing but control and non-ASCII bytes is escaped
}

TEST(CommandNames, TyposFindTheCommandMeant) {
    const std::vector<std::string> commands{"solve", "play", "evaluate", "assist", "help"};
    EXPECT_EQ(closest_name("slove", commands), "solve");  // two letters swapped
    EXPECT_EQ(closest_name("evalute", commands), "evaluate");
    EXPECT_EQ(closest_name("asist", commands), "assist");
    EXPECT_EQ(closest_name("pla", commands), "play");  // the start of one command
    EXPECT_EQ(closest_name("Play", commands), "play");
    EXPECT_EQ(closest_name("xyzzy", commands), std::nullopt);
    // Empty input is the start of every name, so it must not count as an abbreviation.
    EXPECT_EQ(closest_name("", commands), std::nullopt);
}

TEST(StrategyNames, ParseByNameOrType) {
    EXPECT_TRUE(parse_strategy("auto")->is_auto());
    EXPECT_EQ(parse_strategy("3")->type, 3);
    EXPECT_EQ(parse_strategy("frequency")->type, 4);
    EXPECT_EQ(parse_strategy("opening")->name(), "opening");
    // An unknown number fails just like an unknown name, with an empty result.
    EXPECT_FALSE(parse_strategy("7"));
    EXPECT_FALSE(parse_strategy("best"));
}

}  // namespace
}  // namespace vorel::app
