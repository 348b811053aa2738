// A guess with the answer it got, as the user types it for `vorel assist`:
// "BBAA 1 0", "BBAA 10", "BBAA 1/0" on a line, or "BBAA=1,0" as one word of
// the command line.
#pragma once

#include <string>
#include <string_view>

#include "code_text.h"
#include "game_session.h"

namespace vorel::app {

Parsed<Turn> parse_entry(const GameShape& shape, std::string_view text);

// The entry as parse_entry reads it back: "BBAA=1,0".
std::string entry_text(const GameShape& shape, const Turn& turn, const CodeFormat& format);

}  // namespace vorel::app
