// Lines typed by the user (or piped in).
#pragma once

#include <optional>
#include <string>

namespace vorel::app {

// One line from stdin without its line end and surrounding blanks; nothing
// at the end of the input. Throws Interrupted when a stop signal came.
std::optional<std::string> read_line();

}  // namespace vorel::app
