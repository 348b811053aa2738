// What the front end needs to know about its terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorel::app {

bool is_terminal(int fd);

// --color: auto (colour on a terminal unless the environment refuses it),
// always (also into a pipe, for `less -R`), never.
enum class ColourMode { automatic, always, never };
std::optional<ColourMode> parse_colour_mode(std::string_view text);

// How many colours the escapes may use: none, the 16 of every terminal, the
// 256 of an xterm palette, or 24-bit colour.
enum class ColourDepth { none, basic, palette, full };

// The variables that decide about colour; nullptr when unset.
struct ColourEnvironment {
    const char* no_color = nullptr;
    const char* term = nullptr;
    const char* colorterm = nullptr;
};
ColourEnvironment colour_environment();

// The colour stdout gets: none when asked for none, or in auto mode off a
// terminal, with NO_COLOR set to anything non-empty, or with TERM=dumb;
// otherwise 24-bit colour only when COLORTERM announces it (truecolor,
// 24bit), 256 colours for a TERM ending in -256color, else 16. `always`
// overrides NO_COLOR and the terminal test, not what TERM can show.
ColourDepth colour_depth(ColourMode mode, bool to_terminal, const ColourEnvironment& environment);
// The same for this process's stdout; on Windows consoles the escapes are
// switched on here, and a console that refuses them gets none in auto mode.
ColourDepth stdout_colour_depth(ColourMode mode);

// Whether stderr may carry a progress line redrawn in place: a terminal that
// is not TERM=dumb.
bool stderr_takes_redraws();
// The width of the terminal stdout shows on; off a terminal COLUMNS when it
// is set, else 80.
int32_t terminal_columns();
// The width text is wrapped to: the terminal's, but no wider than 80 columns,
// where long lines stop being easy to read.
int32_t text_columns();

}  // namespace vorel::app
