/*
 * Each function here turns one kind of command-line mistake into a finished message and returns
 * it, printing nothing and keeping no state between calls. Only whole_number_problem can also
 * report that nothing is wrong, by returning nullopt. What the user typed goes in through
 * quoted_input, while option and command names are inserted as given.
 */
#include "usage_messages.h"

#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "code_text.h"
#include "command_names.h"

namespace vorel::app {

std::string shown_name(std::string_view names) {
    std::string first;
    size_t start = 0;
    while (start <= names.size()) {
        // Without a further comma find gives npos, which min cuts to the size; start then passes
        // the size and ends the loop. For "-n,--positions", end is 2 and the second pass starts at
        // 3.
        const size_t end = std::min(names.find(',', start), names.size());
        const std::string_view name = names.substr(start, end - start);
        if (name.substr(0, 2) == "--") return std::string(name);
        if (first.empty()) first = std::string(name);
        start = end + 1;
    }
    return first;
}

std::optional<std::string> whole_number_problem(std::string_view option, std::string_view text, int64_t least,
                                                int64_t most) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // An overflowing number still counts as whole, since from_chars consumes its digits; value
    // then stays 0, so the next test must check the error too. "12x" stops early and "+5" is
    // invalid.
    const bool whole = !text.empty() && stop == end && error != std::errc::invalid_argument;
    if (!whole) return fmt::format("{} needs a whole number, not {}", option, quoted_input(text));
    if (error == std::errc::result_out_of_range || value < least || value > most)
        return fmt::format("{} needs a whole number from {} to {}, not {}", option, grouped(least), grouped(most),
                           quoted_input(text));
    return std::nullopt;
}

std::string unexpected_argument(std::string_view command, std::string_view argument,
                                const std::vector<std::string>& known_options) {
    // A lone "-" and negative numbers such as "-5" count as stray words, not options.
    if (argument.size() < 2 || argument[0] != '-' || std::isdigit(static_cast<unsigned char>(argument[1])))
        return fmt::format("{} takes no argument {} (see 'vorel help {}')", command, quoted_input(argument), command);
    // "--seed=abc" names the option before the '='.
    const std::string_view typed = argument.substr(0, argument.find('='));
    // One letter after a dash is too short to guess from.
    const auto near = typed.substr(0, 2) == "--" ? closest_name(typed, known_options) : std::nullopt;
    return fmt::format(
        "{} has no option {}{}", command, quoted_input(typed),
        near ? fmt::format("; did you mean {}?", *near) : fmt::format(" (see 'vorel help {}')", command));
}

std::string missing_value(std::string_view option) { return fmt::format("{} needs a value", option); }

std::string flag_with_value(std::string_view option, std::string_view value) {
    return fmt::format("{} takes no value, not {}", option, quoted_input(value));
}

std::string needs_other(std::string_view option, std::string_view other) {
    return fmt::format("{} needs {}", option, other);
}

std::string parser_complaint(std::string_view message) {
    std::string text = printable(message, 300);
    // tolower is undefined for negative char values, hence the unsigned cast.
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace vorel::app
