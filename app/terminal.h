// What the front end needs to know about its terminal.
#pragma once

#include <cstdint>

namespace vorel::app {

bool is_terminal(int fd);
// Whether the environment turns colour off: NO_COLOR set to any non-empty
// value, or TERM=dumb.
bool colour_refused_by_environment();
// Whether stdout may carry colour escapes: a terminal that understands them
// (on Windows consoles they are switched on here) and no environment that
// refuses colour.
bool stdout_takes_colour();
// Whether stderr may carry a progress line redrawn in place: a terminal that
// is not TERM=dumb.
bool stderr_takes_redraws();
// The width of the terminal stdout shows on; off a terminal COLUMNS when it
// is set, else 80.
int32_t terminal_columns();

}  // namespace vorel::app
