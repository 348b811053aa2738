#include "code_text.h"

#include <array>
#include <cctype>

#include <fmt/color.h>
#include <fmt/format.h>

namespace vorel::app {
namespace {

// Twenty peg colours that stay apart on dark and light terminals.
constexpr std::array<uint32_t, VOREL_MAX_COLOURS> peg_rgb = {
    0xE6194B, 0x3CB44B, 0xFFE119, 0x4363D8, 0xF58231, 0x911EB4, 0x46F0F0, 0xF032E6, 0xBCF60C, 0xFABEBE,
    0x008080, 0xE6BEFF, 0x9A6324, 0xFFFAC8, 0x800000, 0xAAFFC3, 0x808000, 0xFFD8B1, 0x000075, 0x808080};

bool is_light(uint32_t rgb) {
    const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r * 299 + g * 587 + b * 114 > 150'000;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '-' || c == '\t'; }

std::string symbol_range(const GameShape& shape) {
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

std::string format_code(const GameShape& shape, int32_t code, const CodeFormat& format) {
    std::string text;
    for (const int32_t colour : digits_of(shape, code)) {
        const char symbol = colour_symbol(format.style, colour);
        if (!format.coloured) {
            text += symbol;
            continue;
        }
        const uint32_t rgb = peg_rgb[static_cast<size_t>(colour)];
        const auto style = fmt::bg(fmt::rgb(rgb)) | fmt::fg(is_light(rgb) ? fmt::color::black : fmt::color::white);
        text += fmt::format(style, " {} ", symbol);
    }
    return text;
}

std::string format_answer(Answer answer) {
    return fmt::format("{} exact, {} colour", answer.exact_hits, answer.colour_hits());
}

std::string printable(std::string_view text, size_t most) {
    std::string shown;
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
    if (static_cast<int32_t>(digits.size()) != shape.positions)
        return Parsed<int32_t>::fail(
            fmt::format("a code has {} pegs, {} has {}", shape.positions, quoted_input(text), digits.size()));
    return {index_of(shape, digits), {}};
}

Parsed<Answer> parse_answer(const GameShape& shape, std::string_view text) {
    std::array<int32_t, 2> numbers{};
    size_t found = 0;
    std::string_view rest = text;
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
            int32_t value = 0;
            while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && value < 100)
                value = value * 10 + (rest[i++] - '0');
            numbers[found++] = value;
        }
    }
    if (found != 2) return not_an_answer(text);
    const Answer answer{numbers[0], numbers[0] + numbers[1]};
    if (const std::string problem = answer_problem(shape, answer); !problem.empty())
        return Parsed<Answer>::fail(fmt::format("impossible answer {}: {}", quoted_input(text), problem));
    return {answer, {}};
}

}  // namespace vorel::app
