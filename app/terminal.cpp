#include "terminal.h"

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

constexpr int32_t default_columns = 80;

int32_t columns_from_environment() {
    const char* columns = std::getenv("COLUMNS");
    if (columns == nullptr) return default_columns;
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    if (end == columns || *end != '\0' || value < 20 || value > 10'000) return default_columns;
    return static_cast<int32_t>(value);
}

}  // namespace

bool is_terminal(int fd) {
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) != 0;
#endif
}

bool colour_refused_by_environment() {
    const char* no_colour = std::getenv("NO_COLOR");
    return (no_colour != nullptr && no_colour[0] != '\0') || term_is_dumb();
}

bool stdout_takes_colour() {
    if (!is_terminal(1) || colour_refused_by_environment()) return false;
#ifdef _WIN32
    // Consoles interpret escapes only once asked to; older ones refuse.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) return false;
    return SetConsoleMode(out, mode | 0x0004 /* ENABLE_VIRTUAL_TERMINAL_PROCESSING */) != 0;
#else
    return true;
#endif
}

bool stderr_takes_redraws() { return is_terminal(2) && !term_is_dumb(); }

int32_t terminal_columns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (is_terminal(1) && GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return static_cast<int32_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
    winsize size{};
    if (is_terminal(1) && ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
#endif
    return columns_from_environment();
}

}  // namespace vorel::app
