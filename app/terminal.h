// What the front end needs to know about its terminal.
#pragma once

namespace vorel::app {

bool is_terminal(int fd);
// Whether stdout may carry colour escapes: a terminal that understands them
// (on Windows consoles they are switched on here) and NO_COLOR unset.
bool stdout_takes_colour();

}  // namespace vorel::app
