// Lines typed by the user (or piped in).
#pragma once

#include <optional>
#include <string>

namespace vorel::app {

// One line from stdin without its line end and surrounding blanks; nothing
// at the end of the input. On a terminal the prompt is shown first, and the
// end of the input (Ctrl-D) leaves the cursor on a fresh line. Throws
// Interrupted when a stop signal came.
std::optional<std::string> read_line(const std::string& prompt);

}  // namespace vorel::app
