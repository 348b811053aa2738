// Command line of `vorel`. CLI11 is heavy to compile, so it lives in this
// one file; the commands see only plain option structs.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <fmt/format.h>

#include "code_text.h"
#include "command_errors.h"
#include "commands.h"
#include "engine_client.h"
#include "interrupt.h"
#include "strategy.h"
#include "vorel.h"

namespace {

using namespace vorel::app;

void add_common(CLI::App& command, CommonOptions& common, bool with_limit = true) {
    command.add_option("-n,--positions", common.shape.positions, "positions in a code, 1 to 8")->capture_default_str();
    command.add_option("-q,--colours", common.shape.colours, "colours, 1 to 20")->capture_default_str();
    command.add_option_function<int32_t>(
        "-k,--repeat",
        [&common](const int32_t& k) {
            common.shape.max_repeat = k;
            common.repeat_given = true;
        },
        "most times a colour may occur in a code (default: no limit)");
    command.add_option("--build", common.build, "how the engine builds a new game: code or subset")
        ->capture_default_str();
    command.add_flag("--track-bounds", common.track_colour_bounds, "keep each colour's fewest and most occurrences");
    command.add_flag("--digits", common.digits, "show colours as digits 0..9 instead of letters A..");
    command.add_option("-s,--strategy", common.strategy, "guess strategy: " + strategy_names())->capture_default_str();
    command.add_flag("--random", common.randomize, "let the engine make random choices");
    command.add_option("--seed", common.seed, "seed for every random draw, to replay a run");
    if (with_limit) command.add_option("--limit", common.limit, "most guesses per game");
}

// Parses the command line and runs the command it names. Help and version
// texts end the run at once; a command line that does not parse is a usage
// error.
int parse_and_run(int argc, char** argv) {
    CLI::App app{"vorel: a code-breaking game on the vorel engine"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "vorel " VOREL_VERSION_STRING);

    SolveOptions solve;
    auto* solve_command = app.add_subcommand("solve", "the engine breaks a code");
    add_common(*solve_command, solve.common);
    solve_command->add_option("--secret", solve.secret, "the code to break (default: drawn at random)");
    solve_command->add_flag("-i,--interactive", solve.interactive, "you hold the secret and type each answer");

    PlayOptions play;
    auto* play_command = app.add_subcommand("play", "you break a code the program holds");
    add_common(*play_command, play.common);
    play_command->add_option("--secret", play.secret, "the code to break (default: drawn at random)");

    EvaluateOptions evaluate;
    auto* evaluate_command = app.add_subcommand("evaluate", "play every secret with one strategy");
    add_common(*evaluate_command, evaluate.common);
    evaluate_command->add_option("--sample", evaluate.sample, "play this many secrets drawn at random");
    evaluate_command->add_option("-j,--jobs", evaluate.jobs,
                                 fmt::format("worker processes, at most {} (default: one per core)", kMaxJobs));
    evaluate_command->add_flag("--json", evaluate.json, "machine-readable output");
    evaluate_command->add_option("--tree", evaluate.tree, "write the decision tree to FILE.dot and FILE.json");
    evaluate_command->add_flag("--quiet", evaluate.quiet, "no progress display");
    evaluate_command->add_flag("--one-by-one", evaluate.one_by_one,
                               "play each game in turn instead of walking the decision tree (a cross-check)");

    AssistOptions assist;
    auto* assist_command = app.add_subcommand("assist", "help with a game played elsewhere");
    add_common(*assist_command, assist.common, false);
    assist_command->add_option("entries", assist.history,
                               "the guesses so far with their answers, like BBAA=1,0 (none: type them one by one)");
    assist_command->add_flag("--json", assist.json, "machine-readable output (with the entries as arguments)");
    assist_command->add_option("--show", assist.show, "most candidates listed")->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // The message may quote an argument of any length and content.
        throw UsageError(printable(error.what(), 300));
    }
    if (*solve_command) return run_solve(solve);
    if (*play_command) return run_play(play);
    if (*assist_command) return run_assist(assist);
    return run_evaluate(evaluate);
}

// One line on stderr, after what stdout holds so far. Reporting never
// throws, even when stderr cannot be written either.
int fail(int status, const char* kind, const char* message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vorel: %s: %s\n", kind, message);
    return status;
}

// Output that could not be written is a failure, whatever the command made
// of it: the last buffered bytes are written and stdout closed here, where
// the result can still change the exit status.
int finish_output(int status) {
    errno = 0;
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed) return status;
    // A failure already reported needs no second line.
    if (status == kExitFailure || status == kExitUsage) return status;
    const char* why = errno != 0 ? std::strerror(errno) : "write error";
    std::fprintf(stderr, "vorel: error: cannot write the output: %s\n", why);
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    int status = kExitFailure;
    try {
        status = parse_and_run(argc, argv);
    } catch (const UsageError& error) {
        status = fail(kExitUsage, "error", error.what());
    } catch (const BadInput& error) {
        status = fail(kExitFailure, "error", error.what());
    } catch (const EngineError& error) {
        status = fail(kExitFailure, "engine error", error.what());
    } catch (const Interrupted&) {
        std::fflush(stdout);
        std::fputs("vorel: interrupted\n", stderr);
        status = interrupted_exit_status();
    } catch (const std::system_error& error) {
        // fmt reports a write that failed as a system error; stdout's error
        // flag tells that it was the output.
        const std::string output = "cannot write the output: " + error.code().message();
        status = fail(kExitFailure, "error", std::ferror(stdout) != 0 ? output.c_str() : error.what());
    } catch (const std::exception& error) {
        status = fail(kExitFailure, "error", error.what());
    } catch (...) {
        status = fail(kExitFailure, "error", "unexpected failure");
    }
    return finish_output(status);
}
