/*
 * Turns codes, answers and counts into text, and typed text back into codes and answers. Both
 * directions share one symbol scheme, so what format_code prints without colour is accepted by
 * parse_code. With colour, a peg goes from format_peg to on_colour, which picks a background the
 * terminal's depth offers and black or white text to read on it. The parsers report bad input as a
 * Parsed with an error and no value, quoting the input through quoted_input.
 */
#include "code_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include <fmt/color.h>
#include <fmt/format.h>

#include "text_wrap.h"

namespace vorel::app {
namespace {

// Twenty peg colours that stay apart on dark and light terminals.
constexpr std::array<uint32_t, VOREL_MAX_COLOURS> peg_rgb = {
    0xE6194B, 0x3CB44B, 0xFFE119, 0x4363D8, 0xF58231, 0x911EB4, 0x46F0F0, 0xF032E6, 0xBCF60C, 0xFABEBE,
    0x008080, 0xE6BEFF, 0x9A6324, 0xFFFAC8, 0x800000, 0xAAFFC3, 0x808000, 0xFFD8B1, 0x000075, 0x808080};

// The weights add up to 1000, so the limit is a brightness of 150 out of 255. Yellow 0xFFFF00
// gives 225,930 and counts as light, blue 0x0000FF gives 29,070 and does not. Bits above the
// lowest 24 must be clear, since r is not masked.
bool is_light(uint32_t rgb) {
    const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r * 299 + g * 587 + b * 114 > 150'000;
}

// The xterm values of the 16 basic colours: black, red, green, yellow, blue,
// magenta, cyan, white, then their bright forms.
constexpr std::array<uint32_t, 16> basic_rgb = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                                0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int32_t channel(uint32_t rgb, int shift) { return static_cast<int32_t>((rgb >> shift) & 0xFF); }

int32_t distance(uint32_t a, uint32_t b) {
    const int32_t r = channel(a, 16) - channel(b, 16), g = channel(a, 8) - channel(b, 8),
                  bl = channel(a, 0) - channel(b, 0);
    return r * r + g * g + bl * bl;
}

size_t nearest_basic(uint32_t rgb) {
    size_t best = 0;
    for (size_t i = 1; i < basic_rgb.size(); ++i)
        if (distance(rgb, basic_rgb[i]) < distance(rgb, basic_rgb[best])) best = i;
    return best;
}

// The nearest colour of the xterm palette's 6x6x6 cube or of its grey ramp.
int32_t nearest_palette(uint32_t rgb, uint32_t& shown) {
    // The steps are uneven (95, then 40 apart), so a channel is matched by comparing distances,
    // not by dividing.
    constexpr std::array<int32_t, 6> levels = {0, 95, 135, 175, 215, 255};
    const auto level = [&](int32_t value) {
        size_t best = 0;
        for (size_t i = 1; i < levels.size(); ++i)
            if (std::abs(value - levels[i]) < std::abs(value - levels[best])) best = i;
        return best;
    };
    const size_t r = level(channel(rgb, 16)), g = level(channel(rgb, 8)), b = level(channel(rgb, 0));
    const auto cube = static_cast<uint32_t>(levels[r] << 16 | levels[g] << 8 | levels[b]);
    // The ramp has 24 greys, 8 + 10 * k. Taking off 8 and adding 5 rounds to the nearest one: a
    // mean of 128 gives 125 / 10 = 12, which is grey 128 again. The upper limit holds the step at
    // 23; a mean of 255 would otherwise give 25 and a palette index beyond 255.
    const int32_t grey_step =
        std::clamp((channel(rgb, 16) + channel(rgb, 8) + channel(rgb, 0)) / 3 - 8 + 5, 0, 239) / 10;
    const auto grey_value = static_cast<uint32_t>(8 + 10 * grey_step);
    const uint32_t grey = grey_value << 16 | grey_value << 8 | grey_value;
    // For 0x808080 the cube offers 135 in each channel, a squared distance of 147, and the ramp an
    // exact 128, so the result is 232 + 12 = 244. A tie goes to the cube.
    if (distance(rgb, grey) < distance(rgb, cube)) {
        shown = grey;
        return 232 + grey_step;
    }
    shown = cube;
    return static_cast<int32_t>(16 + 36 * r + 6 * g + b);
}

// A peg's text on its colour as a terminal of `depth` shows it.
std::string on_colour(ColourDepth depth, uint32_t rgb, std::string_view text) {
    if (depth == ColourDepth::full) {
        const auto style = fmt::bg(fmt::rgb(rgb)) | fmt::fg(is_light(rgb) ? fmt::color::black : fmt::color::white);
        return fmt::format(style, "{}", text);
    }
    // Filled with the colour the terminal will show in place of rgb. Black or white text is chosen
    // from it, because rounding can carry a colour across the light limit.
    uint32_t shown = 0;
    std::string background;
    if (depth == ColourDepth::palette) {
        background = fmt::format("48;5;{}", nearest_palette(rgb, shown));
    } else {
        const size_t basic = nearest_basic(rgb);
        shown = basic_rgb[basic];
        // Basic colours 0 to 7 have the background codes 40 to 47 and the bright ones 100 to 107,
        // so index 9 gives 101.
        background = std::to_string(basic < 8 ? 40 + basic : 100 + basic - 8);
    }
    return fmt::format("\x1b[{}m\x1b[{}m{}\x1b[0m", is_light(shown) ? 30 : 97, background, text);
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '-' || c == '\t'; }

std::string symbol_range(const GameShape& shape) {
    // Digits stop at 9: with 12 colours the text reads "A..L or 0..9", and colours from 10 up can
    // be typed only as letters.
    return fmt::format("A..{} or 0..{}", colour_symbol(PegStyle::letters, shape.colours - 1),
                       shape.colours <= 10 ? std::to_string(shape.colours - 1) : std::string("9"));
}

// The colour whose symbol this is, for either style.
std::optional<int32_t> colour_of_symbol(char symbol) {
    if (symbol >= '0' && symbol <= '9') return symbol - '0';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol)));
    if (upper >= 'A' && upper < 'A' + VOREL_MAX_COLOURS) return upper - 'A';
    return std::nullopt;
}

Parsed<Answer> not_an_answer(std::string_view text) {
    return Parsed<Answer>::fail(
        fmt::format("an answer is two numbers, exact hits then colour hits (like '1 2'), not {}", quoted_input(text)));
}

}  // namespace

char colour_symbol(PegStyle style, int32_t colour) {
    if (style == PegStyle::digits && colour < 10) return static_cast<char>('0' + colour);
    return static_cast<char>('A' + colour);
}

std::string format_peg(int32_t colour, const CodeFormat& format, bool padded) {
    const char symbol = colour_symbol(format.style, colour);
    // Without colour the padding is dropped as well; CodeFormat::code_width counts on 1 column per
    // peg here and on 3 with colour.
    if (!format.coloured()) return std::string(1, symbol);
    const std::string text = padded ? fmt::format(" {} ", symbol) : std::string(1, symbol);
    return on_colour(format.colours, peg_rgb[static_cast<size_t>(colour)], text);
}

std::string format_code(const GameShape& shape, int32_t code, const CodeFormat& format) {
    std::string text;
    for (const int32_t colour : digits_of(shape, code)) text += format_peg(colour, format, true);
    return text;
}

std::string format_answer(Answer answer) {
    return fmt::format("{} exact, {} colour", answer.exact_hits, answer.colour_hits());
}

std::string turn_line(int64_t number, std::string_view code, Answer answer, int64_t left, std::string_view note,
                      int32_t columns) {
    const std::string wide = fmt::format("{:>3}  {}  {:<18} {:>9} left{}", number, code, format_answer(answer),
                                         grouped(left), note.empty() ? "" : fmt::format("   ({})", note));
    // Measured in visible columns, since a coloured code carries escape sequences that size()
    // would count.
    if (visible_width(wide) <= static_cast<size_t>(columns)) return wide;
    return fmt::format("{:>3}  {}  {}, {} left{}", number, code, format_answer(answer), grouped(left),
                       note.empty() ? "" : fmt::format(" ({})", note));
}

std::string printable(std::string_view text, size_t most) {
    std::string shown;
    // Bytes are escaped one by one, so a multi-byte character cut at the limit does no harm: the
    // bytes C3 A9 show as \xC3\xA9. The limit counts bytes read; escapes can make the result four
    // times as long.
    for (const char c : text.substr(0, most)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            shown += fmt::format("\\x{:02X}", byte);
        else
            shown += c;
    }
    if (text.size() > most) shown += "...";
    return shown;
}

std::string quoted_input(std::string_view text) { return fmt::format("'{}'", printable(text, 40)); }

std::string game_title(const GameShape& shape) {
    const std::string repeat = shape.max_repeat >= shape.positions ? std::string("no repeat limit")
                                                                   : fmt::format("repeat limit {}", shape.max_repeat);
    return fmt::format("{}, {}, {}", count_text(shape.positions, "position"), count_text(shape.colours, "colour"),
                       repeat);
}

std::string guesses_text(int64_t guesses) { return count_text(guesses, "guess", "guesses"); }

std::string grouped(int64_t number) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string out = number < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from there on are a multiple of three: in
        // 1296 at i = 1, with 3 left. i > 0 keeps 256 from becoming ",256".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string count_text(int64_t count, std::string_view noun, std::string_view plural) {
    if (count == 1) return fmt::format("1 {}", noun);
    if (plural.empty()) return fmt::format("{} {}s", grouped(count), noun);
    return fmt::format("{} {}", grouped(count), plural);
}

Parsed<int32_t> parse_code(const GameShape& shape, std::string_view text) {
    Digits digits;
    for (const char c : text) {
        if (is_separator(c)) continue;
        const auto colour = colour_of_symbol(c);
        if (!colour || *colour >= shape.colours)
            return Parsed<int32_t>::fail(fmt::format("{} is not a colour of this game (use {})",
                                                     quoted_input(std::string_view(&c, 1)), symbol_range(shape)));
        digits.push_back(*colour);
    }
    // Counted after the loop, so a wrong symbol is reported ahead of a wrong length. Empty text
    // counts as 0 pegs.
    if (static_cast<int32_t>(digits.size()) != shape.positions)
        return Parsed<int32_t>::fail(
            fmt::format("a code has {} pegs, {} has {}", shape.positions, quoted_input(text), digits.size()));
    return {index_of(shape, digits), {}};
}

Parsed<Answer> parse_answer(const GameShape& shape, std::string_view text) {
    std::array<int32_t, 2> numbers{};
    size_t found = 0;
    std::string_view rest = text;
    // Two adjacent digits are a number each: "10" is 1 and 0. The loop below would read ten and
    // find no second number.
    const bool compact = rest.size() == 2 && std::isdigit(static_cast<unsigned char>(rest[0])) &&
                         std::isdigit(static_cast<unsigned char>(rest[1]));
    if (compact) {
        numbers = {rest[0] - '0', rest[1] - '0'};
        found = 2;
    } else {
        size_t i = 0;
        while (i < rest.size()) {
            const char c = rest[i];
            if (c == ' ' || c == '\t' || c == ',' || c == '/') {
                ++i;
                continue;
            }
            if (!std::isdigit(static_cast<unsigned char>(c)) || found == 2) return not_an_answer(text);
            // A number ends once its value reaches 100, so it stays below 1000 however many digits
            // were typed and cannot overflow.
            int32_t value = 0;
            while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && value < 100)
                value = value * 10 + (rest[i++] - '0');
            numbers[found++] = value;
        }
    }
    if (found != 2) return not_an_answer(text);
    // The second member is the sum of exact and colour hits: "1 2" becomes {1, 3}.
    const Answer answer{numbers[0], numbers[0] + numbers[1]};
    if (const std::string problem = answer_problem(shape, answer); !problem.empty())
        return Parsed<Answer>::fail(fmt::format("impossible answer {}: {}", quoted_input(text), problem));
    return {answer, {}};
}

}  // namespace vorel::app
