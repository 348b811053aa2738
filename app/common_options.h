// What every command puts on its command line: the options of the game, the
// strategy and the run, and a help footer that explains the game.
#pragma once

#include <cstdint>
#include <string>

#include "command_line.h"
#include "commands.h"

namespace vorel::app {

// The game's rules and how codes and answers are typed, for every help text.
extern const char* const rules_text;
// Every strategy with what it does, for the commands that take --strategy.
extern const char* const strategies_text;

// --limit: `default_limit` guesses unless given (0: none, where only optimal's suggestions read it).
void define_common_options(CommandLine& line, CommonOptions& common, int32_t default_limit);

// A command's help footer: the rules, then its examples.
std::string command_footer(const char* examples);

}  // namespace vorel::app
