// The commands of the terminal front end. main.cpp parses the command
// line into these options; each command returns the process exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_rules.h"

namespace vorel::app {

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

struct AssistOptions {
    CommonOptions common;
    std::vector<std::string> history;  // entries like "BBAA=1,0"; none: interactive
    bool json = false;
    int32_t show = 10;  // most candidates listed
};

// More worker processes than this only add overhead on any machine in sight.
inline constexpr int32_t kMaxJobs = 256;

struct EvaluateOptions {
    CommonOptions common;
    int64_t sample = 0;
    int32_t jobs = 0;  // 0: one per core, at most kMaxJobs
    bool json = false;
    std::optional<std::string> tree;
    bool quiet = false;
    bool one_by_one = false;
};

int run_solve(const SolveOptions& options);
int run_play(const PlayOptions& options);
int run_evaluate(const EvaluateOptions& options);
int run_assist(const AssistOptions& options);

}  // namespace vorel::app
