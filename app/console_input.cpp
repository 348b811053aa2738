#include "console_input.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "interrupt.h"
#include "terminal.h"

#if VOREL_LINE_EDITING
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <editline/readline.h>
#endif

namespace vorel::app {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The end of typed input, or a stop signal at the prompt: a fresh line for
// whatever the program or the shell prints next.
std::nullopt_t input_ended(bool terminal) {
    if (terminal) std::fputs("\n", stdout);
    // A stop signal ends a read from the terminal; it is not the end of the input.
    throw_if_interrupted();
    return std::nullopt;
}

#if VOREL_LINE_EDITING
// The next byte typed, for the line editor. A stop signal may come at any
// moment, also just before a read would block, so the wait is cut into
// short polls that look at the stop flag in between; a stop reads as the
// end of the input, and the caller then sees the flag.
int next_typed_byte(FILE*) {
    for (;;) {
        if (interrupt_requested()) return EOF;
        pollfd input{0, POLLIN, 0};
        const int ready = ::poll(&input, 1, 100);
        if (ready < 0 && errno != EINTR) return EOF;
        if (ready <= 0) continue;
        unsigned char byte = 0;
        const ssize_t got = ::read(0, &byte, 1);
        if (got == 1) return byte;
        if (got == 0 || errno != EINTR) return EOF;
    }
}

// Line editing, the arrow keys, Ctrl-L and a history of the lines typed in
// this run, when both ends are a terminal. The library leaves the signals
// alone (a stop signal only sets the flag that every prompt looks at) and
// reads through next_typed_byte.
std::optional<std::string> edited_line(const std::string& prompt) {
    static const bool prepared = [] {
        // Both before the library sets itself up, which using_history does.
        rl_catch_signals = 0;
        rl_getc_function = next_typed_byte;
        rl_readline_name = "vorel";
        using_history();
        return true;
    }();
    (void)prepared;
    std::fflush(stdout);
    char* raw = readline(prompt.c_str());
    if (raw == nullptr) return input_ended(true);
    std::string line = trimmed(raw);
    std::free(raw);
    if (interrupt_requested()) return input_ended(true);
    if (!line.empty()) add_history(line.c_str());
    return line;
}
#endif

}  // namespace

std::optional<std::string> read_line(const std::string& prompt) {
    const bool terminal = is_terminal(0);
#if VOREL_LINE_EDITING
    if (terminal && is_terminal(1)) return edited_line(prompt);
#endif
    if (terminal) std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return input_ended(terminal);
    return trimmed(line);
}

}  // namespace vorel::app
