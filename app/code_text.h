// How codes and answers are typed and shown: colours as letters A.. (or as
// digits 0..9 when asked for and there are at most ten colours), optionally as
// coloured pegs on a terminal; and the few words around them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game_rules.h"
#include "terminal.h"

namespace vorel::app {

enum class PegStyle { letters, digits };

struct CodeFormat {
    PegStyle style = PegStyle::letters;
    ColourDepth colours = ColourDepth::none;  // of the background of each peg

    bool coloured() const { return colours != ColourDepth::none; }
    // The columns a code of `positions` pegs takes.
    int32_t code_width(int32_t positions) const { return positions * (coloured() ? 3 : 1); }
};

char colour_symbol(PegStyle style, int32_t colour);
// One peg: its symbol, on its colour when the format has colour; `padded`
// puts a blank either side on the colour, as in a code.
std::string format_peg(int32_t colour, const CodeFormat& format, bool padded);
std::string format_code(const GameShape& shape, int32_t code, const CodeFormat& format);
std::string format_answer(Answer answer);  // "2 exact, 1 colour"
// One line of a game's record, `note` (when not empty) in brackets at its
// end: in columns when they fit in `columns`,
//     "  1  BBAA  1 exact, 0 colour        256 left   (codes)",
// else closer together: "  1  BBAA  1 exact, 0 colour, 256 left (codes)".
std::string turn_line(int64_t number, std::string_view code, Answer answer, int64_t left, std::string_view note,
                      int32_t columns);
// "4 positions, 6 colours, no repeat limit", "5 positions, 8 colours, repeat limit 1"
std::string game_title(const GameShape& shape);
std::string guesses_text(int64_t guesses);  // "1 guess", "5 guesses"
// A number with a comma between groups of three digits: "1,296".
std::string grouped(int64_t number);
// A count and its noun, plural unless the count is 1 ("1 candidate",
// "1,296 candidates"); `plural` defaults to the noun with an "s".
std::string count_text(int64_t count, std::string_view noun, std::string_view plural = {});

// Text from the user as an error message shows it: at most `most` bytes of
// it (then "..."), control and non-ASCII bytes as \xNN escapes, so that a
// huge or binary line cannot flood or garble the terminal.
std::string printable(std::string_view text, size_t most);
// The same in single quotes, shortened to a few dozen bytes.
std::string quoted_input(std::string_view text);

// A parse either gives a value or says in one line what is wrong.
template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;
    static Parsed fail(std::string why) { return {std::nullopt, std::move(why)}; }
};

// Letters a..t (either case) or digits 0..9 per position; spaces, commas and
// dashes between pegs are ignored.
Parsed<int32_t> parse_code(const GameShape& shape, std::string_view text);
// "E C", "E,C", "E/C" or two adjacent digits "EC": exact hits then colour
// hits. Checked against what the shape allows.
Parsed<Answer> parse_answer(const GameShape& shape, std::string_view text);

}  // namespace vorel::app
