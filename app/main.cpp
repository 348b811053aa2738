// Command line of `vorel`. CLI11 is heavy to compile, so it lives in this
// one file; the commands see only plain option structs.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fmt/format.h>

#include "command_errors.h"
#include "commands.h"
#include "engine_client.h"
#include "interrupt.h"
#include "strategy.h"
#include "vorel.h"

namespace {

using namespace vorel::app;

void add_common(CLI::App& command, CommonOptions& common) {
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
    command.add_option("--limit", common.limit, "most guesses per game");
}

}  // namespace

int main(int argc, char** argv) {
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
    evaluate_command->add_option("-j,--jobs", evaluate.jobs, "worker processes (default: one per core)");
    evaluate_command->add_flag("--json", evaluate.json, "machine-readable output");
    evaluate_command->add_option("--tree", evaluate.tree, "write the decision tree to FILE.dot and FILE.json");
    evaluate_command->add_flag("--quiet", evaluate.quiet, "no progress display");
    evaluate_command->add_flag("--one-by-one", evaluate.one_by_one,
                               "play each game in turn instead of walking the decision tree (a cross-check)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        fmt::print(stderr, "vorel: error: {}\n", error.what());
        return kExitBadInput;
    }
    try {
        if (*solve_command) return run_solve(solve);
        if (*play_command) return run_play(play);
        return run_evaluate(evaluate);
    } catch (const BadInput& error) {
        std::fflush(stdout);
        fmt::print(stderr, "vorel: error: {}\n", error.what());
        return kExitBadInput;
    } catch (const EngineError& error) {
        std::fflush(stdout);
        fmt::print(stderr, "vorel: engine error: {}\n", error.what());
        return kExitEngineError;
    } catch (const Interrupted&) {
        std::fflush(stdout);
        fmt::print(stderr, "vorel: interrupted\n");
        return kExitInterrupted;
    }
}
