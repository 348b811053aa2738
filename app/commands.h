// The commands of the terminal front end. Each defines its options on its
// part of the command line, which main.cpp parses into these structs; each
// command returns the process exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_rules.h"

namespace vorel::app {

class CommandLine;

struct CommonOptions {
    GameShape shape;
    bool repeat_given = false;   // otherwise the limit is the number of positions (no limit)
    std::string build = "code";  // build method: code sweep or subset sweep
    bool track_colour_bounds = false;
    bool digits = false;
    std::string strategy = "auto";
    bool randomize = false;
    std::optional<int32_t> seed;
    int32_t limit = 0;                     // 0: the command's default
    std::string colour = "auto";           // --color: auto, always or never
    std::optional<std::string> tree_file;  // a decision tree to follow (guess_tree.h)
};

// The guess limit of each command when --limit is not given.
inline constexpr int32_t solve_guess_limit = 20;
inline constexpr int32_t play_guess_limit = 100;
// Far above what any strategy needs on any game in reach (the frequency scan
// takes 10 on 5x8), so that the limit does not cut off a worst case; a
// secret that does need more is counted and shown as not solved.
inline constexpr int32_t evaluate_guess_limit = 100;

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
inline constexpr int32_t max_jobs = 256;

struct EvaluateOptions {
    CommonOptions common;
    int64_t sample = 0;
    int32_t jobs = 0;  // 0: one per core, at most max_jobs
    bool json = false;
    std::optional<std::string> tree;   // "-": standard output
    std::string tree_format = "json";  // what --tree - writes
    int32_t tree_depth = 0;            // levels drawn in the DOT file; 0: all
    bool quiet = false;
    bool one_by_one = false;
    std::optional<std::string> state;  // optimal's state file
};

void define_solve_options(CommandLine& line, SolveOptions& options);
void define_play_options(CommandLine& line, PlayOptions& options);
void define_evaluate_options(CommandLine& line, EvaluateOptions& options);
void define_assist_options(CommandLine& line, AssistOptions& options);

int run_solve(const SolveOptions& options);
int run_play(const PlayOptions& options);
int run_evaluate(const EvaluateOptions& options);
int run_assist(const AssistOptions& options);

}  // namespace vorel::app
