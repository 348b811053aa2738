// Text for people fitted to the terminal's width: lines broken at spaces,
// never inside a word or a coloured peg. Prose is written as one line per
// paragraph and wrapped here, so that it reads well at 40 columns and at 80.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace vorel::app {

// The columns `text` takes on a terminal: its bytes outside escape
// sequences (the front end prints ASCII only).
size_t visible_width(std::string_view text);

// Every line of `text` at most `columns` wide where its words allow.
// A continued line is indented under the text it continues: in a table
// line ("  --seed INT   the seed ...", "  1  BBAA  0 exact ...") under the
// column after the first wide gap, otherwise as the line itself. A table
// whose second column starts past the middle of the line gets its text on
// the lines below instead.
std::string wrap_text(std::string_view text, int32_t columns);

// wrap_text to text_columns() (terminal.h), on stdout.
void print_wrapped(std::string_view text);

// fmt::print for text that people read: wrapped.
template <typename... Args>
void show(fmt::format_string<Args...> format, Args&&... args) {
    print_wrapped(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace vorel::app
