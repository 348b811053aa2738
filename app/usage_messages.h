// What a command line that does not parse is told, in the words of the
// front end's other errors: lowercase, one line, with the option it most
// likely meant. main.cpp finds the cases on the parser; the wording lives
// here, apart from the parser, to be tested alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorel::app {

// The name an option is shown by: its first long name ("-n,--positions"
// gives "--positions"), else its first name.
std::string shown_name(std::string_view names);

// Why `text` is no value of `option`, an integer from `least` to `most`;
// nothing when it is one.
std::optional<std::string> whole_number_problem(std::string_view option, std::string_view text, int64_t least,
                                                int64_t most);

// An argument of `command` that it does not take: an option it does not
// know (with the known option it most likely meant), or a word too many.
std::string unexpected_argument(std::string_view command, std::string_view argument,
                                const std::vector<std::string>& known_options);

std::string missing_value(std::string_view option);
std::string flag_with_value(std::string_view option, std::string_view value);
std::string needs_other(std::string_view option, std::string_view other);

// Any other complaint of the parser, in the house style: lowercase first
// letter, printable, short.
std::string parser_complaint(std::string_view message);

}  // namespace vorel::app
