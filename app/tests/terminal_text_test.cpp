// The front end's words at the terminal: wrapping to the width, the colour
// a terminal gets, and the messages for command lines that do not parse.
#include <gtest/gtest.h>

#include <sstream>

#include "code_text.h"
#include "terminal.h"
#include "text_wrap.h"
#include "usage_messages.h"

namespace vorel::app {
namespace {

// getline drops the newline, so blank lines come back as empty strings and a final newline adds no
// extra line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// No line wider than `columns`, and the same words in the same order.
void expect_fits(const std::string& text, int32_t columns) {
    // Checks the wrapped text in two ways: its lines against the width, leaving out colour
    // escapes, and its words against those of the input.
    const std::string wrapped = wrap_text(text, columns);
    for (const std::string& line : lines_of(wrapped))
        EXPECT_LE(visible_width(line), static_cast<size_t>(columns)) << "'" << line << "' in\n" << wrapped;
    // Reading with >> skips spaces and newlines alike, so new breaks and indents make no
    // difference, while a lost, cut or reordered word does.
    std::istringstream before(text), after(wrapped);
    std::vector<std::string> words_before, words_after;
    for (std::string word; before >> word;) words_before.push_back(word);
    for (std::string word; after >> word;) words_after.push_back(word);
    EXPECT_EQ(words_before, words_after);
}

TEST(TextWrap, ProseBreaksAtSpacesOnly) {
    const std::string prose =
        "The game: a secret code has N positions (1 to 8), each one of Q colours (1 to 20), and no colour occurs "
        "more than K times in it.\nshort line\n\nAfter a blank line.\n";
    expect_fits(prose, 40);
    expect_fits(prose, 20);
    // "one two" takes 7 columns; with " three" it would take 13, over the 9 allowed.
    EXPECT_EQ(wrap_text("one two three", 9), "one two\nthree");
    // Lines that fit are copied as they are, and the newlines between them are kept, including the
    // blank line at the end.
    EXPECT_EQ(wrap_text("fits\n\n", 40), "fits\n\n");
    // A word longer than the line stands alone rather than being cut.
    EXPECT_EQ(wrap_text("a (1,679,611-1,679,616): b", 12), "a\n(1,679,611-1,679,616):\nb");
}

TEST(TextWrap, TableRowsHangUnderTheirText) {
    // The gap of six blanks marks a table row. Its text starts at column 2 + 4 + 6 = 12, which is
    // under half of 40 and leaves more than 16 columns, so the next line hangs at 12.
    EXPECT_EQ(wrap_text("  hint      the strategy's proposal for the next guess", 40),
              "  hint      the strategy's proposal for\n"
              "            the next guess");
    // A first column too wide for the width: the text goes below it.
    EXPECT_EQ(wrap_text("  -q,--colours,--colors INT=6  colours, 1 to 20", 40),
              "  -q,--colours,--colors INT=6\n"
              "      colours, 1 to 20");
    // Another row whose text starts too far right; here the text below the first column has to
    // wrap again within its own indent.
    expect_fits("  --seed INT                    seed for every random draw, to replay a run (default: a fresh one)\n",
                40);
}

TEST(TextWrap, ColouredPegsStayWhole) {
    const CodeFormat coloured{PegStyle::letters, ColourDepth::basic};
    const GameShape shape{6, 9, 6};
    std::string line = "12 candidates (1-3):";
    for (const int32_t code : {0, 1, 2}) {
        line += ' ';
        line += format_code(shape, code, coloured);
    }
    // Six pegs of three columns, since a coloured peg has a blank on either side. Those blanks lie
    // inside the colour stretch, so wrapping must not take them for word gaps.
    EXPECT_EQ(visible_width(format_code(shape, 0, coloured)), 18u);
    const std::string wrapped = wrap_text(line, 40);
    expect_fits(line, 40);
    // Every break falls between codes: a line of pegs begins with a peg and
    // ends with its colour reset, and holds whole codes of six pegs.
    for (const std::string& row : lines_of(wrapped)) {
        // Rows without an escape hold no pegs, so there is nothing to check in them.
        if (row.find('\x1b') == std::string::npos) continue;
        EXPECT_EQ(row.substr(row.size() - 4), "\x1b[0m") << row;
        if (row[0] == '\x1b') {
            // n codes with single blanks between them are 18n + (n - 1) = 19n - 1 columns wide.
            // The label and the first code fill 39 columns of the first row, which begins with a
            // digit and skips this check; the other two codes make 37.
            EXPECT_EQ((visible_width(row) + 1) % 19, 0u) << row;
        }
    }
}

TEST(TurnLine, ColumnsWhenTheyFitElseCloser) {
    // One exact hit and one hit in total, so the line shows 0 colour.
    const Answer one_exact{1, 1};
    EXPECT_EQ(turn_line(1, "BBAA", one_exact, 256, "codes", 80),
              "  1  BBAA  1 exact, 0 colour        256 left   (codes)");
    EXPECT_EQ(turn_line(1, "BBAA", one_exact, 256, "", 40), "  1  BBAA  1 exact, 0 colour, 256 left");
    // The close form is not cut to the width: this line has 48 columns for a limit of 40. A
    // two-digit turn number uses up one leading blank, so the code stays in its column.
    EXPECT_EQ(turn_line(12, "BBAA", one_exact, 1296, "codes", 40), " 12  BBAA  1 exact, 0 colour, 1,296 left (codes)");
}

TEST(Colour, DepthFollowsFlagTerminalAndEnvironment) {
    struct Case {
        ColourMode mode;
        bool terminal;
        // The three values stand for NO_COLOR, TERM and COLORTERM in this order, with nullptr for
        // a variable that is not set.
        ColourEnvironment environment;
        ColourDepth depth;
    };
    const ColourMode automatic = ColourMode::automatic, always = ColourMode::always, never = ColourMode::never;
    for (const Case& c : {
             // The cases fix the precedence. In automatic mode, no terminal, a set NO_COLOR or a
             // dumb TERM turns colour off even when COLORTERM asks for full colour. The always
             // mode overrides a missing terminal and NO_COLOR, yet still takes its depth from TERM
             // and COLORTERM.
             Case{automatic, true, {nullptr, "xterm", nullptr}, ColourDepth::basic},
             Case{automatic, true, {nullptr, "linux", nullptr}, ColourDepth::basic},
             Case{automatic, true, {nullptr, "xterm-256color", nullptr}, ColourDepth::palette},
             Case{automatic, true, {nullptr, "xterm-256color", "truecolor"}, ColourDepth::full},
             Case{automatic, true, {nullptr, "xterm", "24bit"}, ColourDepth::full},
             Case{automatic, true, {nullptr, "xterm", "yes"}, ColourDepth::basic},
             Case{automatic, true, {nullptr, nullptr, nullptr}, ColourDepth::basic},
             Case{automatic, false, {nullptr, "xterm-256color", "truecolor"}, ColourDepth::none},
             Case{automatic, true, {"1", "xterm", "truecolor"}, ColourDepth::none},
             Case{automatic, true, {"", "xterm", nullptr}, ColourDepth::basic},  // NO_COLOR empty counts as unset
             Case{automatic, true, {nullptr, "dumb", "truecolor"}, ColourDepth::none},
             Case{always, false, {"1", "xterm-256color", nullptr}, ColourDepth::palette},
             Case{always, false, {nullptr, nullptr, "truecolor"}, ColourDepth::full},
             Case{never, true, {nullptr, "xterm", "truecolor"}, ColourDepth::none},
         })
        EXPECT_EQ(colour_depth(c.mode, c.terminal, c.environment), c.depth)
            << static_cast<int>(c.mode) << " terminal " << c.terminal << " TERM "
            << (c.environment.term ? c.environment.term : "-") << " COLORTERM "
            << (c.environment.colorterm ? c.environment.colorterm : "-");
    EXPECT_EQ(parse_colour_mode("always"), ColourMode::always);
    EXPECT_EQ(parse_colour_mode("auto"), ColourMode::automatic);
    EXPECT_EQ(parse_colour_mode("yes"), std::nullopt);
}

TEST(Colour, EscapesMatchTheDepth) {
    const GameShape shape{1, 6, 1};
    EXPECT_EQ(format_code(shape, 0, {PegStyle::letters, ColourDepth::none}), "A");
    // Without colour a peg is the bare letter; with it, the letter gets a blank on either side, a
    // foreground and a background escape, and a reset at the end.
    EXPECT_EQ(format_code(shape, 0, {PegStyle::letters, ColourDepth::basic}), "\x1b[97m\x1b[41m A \x1b[0m");
    EXPECT_EQ(format_code(shape, 0, {PegStyle::letters, ColourDepth::palette}), "\x1b[97m\x1b[48;5;161m A \x1b[0m");
    EXPECT_EQ(format_code(shape, 0, {PegStyle::letters, ColourDepth::full}),
              "\x1b[38;2;255;255;255m\x1b[48;2;230;025;075m A \x1b[0m");
    // With false as the last argument the coloured peg has no blanks around it and takes one
    // column instead of three.
    EXPECT_EQ(format_peg(1, {PegStyle::digits, ColourDepth::basic}, false), "\x1b[97m\x1b[42m1\x1b[0m");
}

TEST(UsageMessages, SayWhatWasWantedInTheHouseStyle) {
    EXPECT_EQ(shown_name("-n,--positions"), "--positions");
    // Of several long names the first is shown; a name without dashes, as in the next line, stays
    // as it is.
    EXPECT_EQ(shown_name("-q,--colours,--colors"), "--colours");
    EXPECT_EQ(shown_name("entries"), "entries");
    EXPECT_EQ(whole_number_problem("--seed", "abc", -10, 10), "--seed needs a whole number, not 'abc'");
    EXPECT_EQ(whole_number_problem("--seed", "", -10, 10), "--seed needs a whole number, not ''");
    EXPECT_EQ(whole_number_problem("--seed", "4x", -10, 10), "--seed needs a whole number, not '4x'");
    // Twenty nines do not fit in 64 bits, but the text is still a number, so the message names the
    // range instead of asking for a number.
    EXPECT_EQ(whole_number_problem("--jobs", "99999999999999999999", 0, 2000),
              "--jobs needs a whole number from 0 to 2,000, not '99999999999999999999'");
    // An empty result means the value is fine.
    EXPECT_EQ(whole_number_problem("--seed", "-7", -10, 10), std::nullopt);
    const std::vector<std::string> options{"--positions", "-n", "--seed", "--secret", "-h", "--help"};
    EXPECT_EQ(unexpected_argument("solve", "--positon", options),
              "solve has no option '--positon'; did you mean --positions?");
    // The part from the equals sign on is dropped before the name is compared and shown.
    EXPECT_EQ(unexpected_argument("solve", "--seeed=4", options),
              "solve has no option '--seeed'; did you mean --seed?");
    // -n and -h differ from -x by one letter, but nothing is suggested for so short a name.
    EXPECT_EQ(unexpected_argument("solve", "-x", options), "solve has no option '-x' (see 'vorel help solve')");
    EXPECT_EQ(unexpected_argument("solve", "5", options), "solve takes no argument '5' (see 'vorel help solve')");
    // A dash followed by a digit reads as a negative number, so it is reported as an argument and
    // not as an option.
    EXPECT_EQ(unexpected_argument("solve", "-5", options), "solve takes no argument '-5' (see 'vorel help solve')");
    EXPECT_EQ(flag_with_value("--json", "maybe"), "--json takes no value, not 'maybe'");
    // Only the first letter is lowered; the capital in the middle stays.
    EXPECT_EQ(parser_complaint("Something Went wrong"), "something Went wrong");
}

}  // namespace
}  // namespace vorel::app
