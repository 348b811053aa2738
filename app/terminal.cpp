/*
 * Answers what the standard streams can show: whether they are terminals, how many colours stdout
 * gets and how wide its text may be. The colour decision itself depends only on its arguments;
 * stdout_colour_depth gathers the environment and terminal state for it. Widths come from the
 * terminal first, then from COLUMNS, then from a default.
 */
#include "terminal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace vorel::app {
namespace {

bool term_is_dumb() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

constexpr int32_t default_columns = 80;
constexpr int32_t widest_text = 80;

int32_t columns_from_environment() {
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr) return default_columns;
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    // Text without digits, trailing characters ("80x") and widths outside 20 to 10000 give the
    // default; the range also catches the extreme values strtol returns on overflow.
    if (end == columns || *end != '\0' || value < 20 || value > 10'000) return default_columns;
    return static_cast<int32_t>(value);
}

#ifdef _WIN32
// Consoles interpret escapes only once asked to; older ones refuse.
bool console_takes_escapes() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return false;
    // The flag is added to the current mode so that the console's other settings survive.
    return SetConsoleMode(out, mode | 0x0004 /* ENABLE_VIRTUAL_TERMINAL_PROCESSING */) != 0;
}
#endif

}  // namespace

bool is_terminal(int fd) {
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) != 0;
#endif
}

std::optional<ColourMode> parse_colour_mode(std::string_view text) {
    if (text == "auto") return ColourMode::automatic;
    if (text == "always") return ColourMode::always;
    if (text == "never") return ColourMode::never;
    return std::nullopt;
}

ColourEnvironment colour_environment() {
    // These pointers lead into the process environment and are not copies, so changing a variable
    // later can invalidate them.
    return ColourEnvironment{std::getenv("NO_COLOR"), std::getenv("TERM"), std::getenv("COLORTERM")};
}

ColourDepth colour_depth(ColourMode mode, bool to_terminal, const ColourEnvironment& environment) {
    if (mode == ColourMode::never) return ColourDepth::none;
    // A string_view must not be built from a null pointer, so an unset variable becomes empty
    // text.
    const std::string_view term = environment.term != nullptr ? environment.term : "";
    if (mode == ColourMode::automatic && (!to_terminal || is_set(environment.no_color) || term == "dumb"))
        return ColourDepth::none;
    const std::string_view announced = environment.colorterm != nullptr ? environment.colorterm : "";
    if (announced == "truecolor" || announced == "24bit") return ColourDepth::full;
    if (ends_with(term, "-256color")) return ColourDepth::palette;
    return ColourDepth::basic;
}

ColourDepth stdout_colour_depth(ColourMode mode) {
    ColourEnvironment environment = colour_environment();
#ifdef _WIN32
    // This changes the console's mode, so it should run before the first escape is written. With
    // `always`, a console that refuses still goes on to the usual choice below.
    if (mode != ColourMode::never && is_terminal(1)) {
        if (!console_takes_escapes()) {
            if (mode == ColourMode::automatic) return ColourDepth::none;
        } else if (environment.term == nullptr && environment.colorterm == nullptr) {
            // A console that takes escapes shows 24-bit colour, and sets no TERM to say so.
            environment.colorterm = "truecolor";
        }
    }
#endif
    return colour_depth(mode, is_terminal(1), environment);
}

bool stderr_takes_redraws() { return is_terminal(2) && !term_is_dumb(); }

int32_t terminal_columns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    // Both window edges are inclusive, hence the 1: columns 0 to 119 make 120.
    if (is_terminal(1) && GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return static_cast<int32_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
    winsize size{};
    // A terminal that reports no width, or one below 20, falls through to COLUMNS.
    if (is_terminal(1) && ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
#endif
    return columns_from_environment();
}

int32_t text_columns() { return std::min(terminal_columns(), widest_text); }

}  // namespace vorel::app
