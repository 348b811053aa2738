// The three commands of the terminal front end. main.cpp parses the command
// line into these options; each command returns the process exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "code_text.h"
#include "game_session.h"
#include "strategy.h"

namespace vorel::app {

// Wrong input from the user: one line, exit code 1.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitEngineError = 3;
inline constexpr int kExitInterrupted = 130;

struct CommonOptions {
    GameShape shape;
    bool repeat_given = false;  // otherwise the limit is the number of positions (no limit)
    std::string build = "code";  // build method: code sweep or subset sweep
    bool track_colour_bounds = false;
    bool digits = false;
    std::string strategy = "auto";
    bool randomize = false;
    std::optional<int32_t> seed;
    int32_t limit = 0;  // 0: the command's default
};

struct SolveOptions {
    CommonOptions common;
    std::optional<std::string> secret;
    bool interactive = false;
};

struct PlayOptions {
    CommonOptions common;
    std::optional<std::string> secret;
};

struct EvaluateOptions {
    CommonOptions common;
    int64_t sample = 0;
    int32_t jobs = 0;  // 0: one per core
    bool json = false;
    std::optional<std::string> tree;
    bool quiet = false;
    bool one_by_one = false;
};

int run_solve(const SolveOptions& options);
int run_play(const PlayOptions& options);
int run_evaluate(const EvaluateOptions& options);

// Shared by the commands (command_support.cpp).
struct Prepared {
    SessionOptions session;
    Strategy strategy;
    CodeFormat format;
    int32_t limit = 0;
};
Prepared prepare(const CommonOptions& options, int32_t default_limit);
int32_t secret_from_text(const GameShape& shape, const std::string& text);
uint32_t fresh_seed();
std::string game_title(const GameShape& shape);
std::string guesses_text(int64_t guesses);  // "1 guess", "5 guesses"
// One line from stdin without its line end; nothing at end of input.
std::optional<std::string> read_line();
std::string trimmed(std::string text);

}  // namespace vorel::app
