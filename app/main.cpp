// Command line of `vorel`. CLI11 is heavy to compile, so it lives in this
// one file; the commands see only plain option structs.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>
#include <fmt/format.h>

#include "code_text.h"
#include "command_names.h"
#include "command_errors.h"
#include "commands.h"
#include "engine_client.h"
#include "interrupt.h"
#include "strategy.h"
#include "vorel.h"

namespace {

using namespace vorel::app;

// Shared by the program's help and, through footer(), by the help of solve, play, evaluate and
// assist, so a change of the rules or of the notation is made once here.
const char* const kRules =
    "The game: a secret code has N positions (1 to 8), each one of Q colours (1 to\n"
    "20), and no colour occurs more than K times in it (the repeat limit; none by\n"
    "default). Each guess is a code too, answered by its exact hits (the right\n"
    "colour in the right position) and its colour hits (a right colour in another\n"
    "position; each peg of the secret counts once). The code is broken when every\n"
    "position is an exact hit. colours^positions may be at most 100,000,000.\n"
    "\n"
    "Codes are typed one letter per position, A for the first colour (BBAA: the\n"
    "second colour twice, then the first twice), or one digit 0..9 per position;\n"
    "spaces, commas and dashes between them are ignored. An answer is the exact\n"
    "hits then the colour hits: '1 0', '1,0' or '10'.\n";

// Appended to the help of solve, evaluate and assist, but not of play. The figure of 1,296 codes
// repeats kOptimalMostCodes as plain text, so the two have to be changed together.
const char* const kStrategies =
    "Strategies (--strategy, by name or number):\n"
    "  auto               the default, the strongest: codes for the first guess and\n"
    "                     while that search stays small, candidates beyond; on the\n"
    "                     largest games the built guesses, then frequency\n"
    "  patterns (0)       the code pattern with the smallest worst case (a table)\n"
    "  patterns-sweep (1) the same without a table\n"
    "  candidates (2)     the candidate with the smallest worst case\n"
    "  codes (3)          the code with the smallest worst case, candidate or not\n"
    "  frequency (4)      the candidate most like the others, position by position\n"
    "  opening (5)        a stored opening pattern while it applies, then frequency\n"
    "  last-position (6)  a guess testing the colours of the one open position when\n"
    "                     it applies, then frequency\n"
    "  most-parts         the code that splits the candidates into the most parts\n"
    "  entropy            the code whose answer tells the most\n"
    "  expected-size      the code that leaves the fewest candidates on average\n"
    "  optimal            the fewest guesses in total, by exhaustive search (games\n"
    "                     of at most 1,296 codes)\n";

// Registers the options that solve, play, evaluate and assist have in common. CLI11 keeps
// references to the fields of `common` and writes to them while parsing, so that struct must
// outlive the parse. The defaults shown by capture_default_str are the values the fields hold at
// this moment, so anything that changes them has to come before this call.
void add_common(CLI::App& command, CommonOptions& common, int32_t default_limit) {
    command.add_option("-n,--positions", common.shape.positions, "positions in a code, 1 to 8")->capture_default_str();
    command.add_option("-q,--colours,--colors", common.shape.colours, "colours, 1 to 20")->capture_default_str();
    // A callback instead of a plain binding, because the commands must be able to tell a repeat
    // limit the user typed from the field's initial value: repeat_given is set only when -k is
    // present.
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
    command.add_option("--seed", common.seed, "seed for every random draw, to replay a run (default: a fresh one)");
    // A default of 0 means the command has no --limit at all, as with assist. The default appears
    // only in the help text; common.limit is not set to it here, so a missing option leaves the
    // field as it was.
    if (default_limit > 0)
        command.add_option("--limit", common.limit, fmt::format("most guesses per game (default: {})", default_limit));
}

// Puts the rules before the examples, with a blank line on either side of the rules. Callers that
// also show the strategies append them to the result.
std::string footer(const char* examples) {
    return std::string("\n") + kRules + "\n" + examples;
}

const char* const kSolveExamples =
    "Examples:\n"
    "  vorel solve --seed 42                 break a secret drawn with seed 42\n"
    "  vorel solve -n 5 -q 8 --secret ABCDE  break ABCDE in a game of 5 x 8\n"
    "  vorel solve --interactive             hold the secret yourself, type answers\n";
const char* const kPlayExamples =
    "Examples:\n"
    "  vorel play                            4 positions, 6 colours\n"
    "  vorel play -n 5 -q 8 -k 1             5 positions, 8 colours, no repeats\n"
    "At the prompt: a guess, or hint, list, list back, stats, help (?), quit (q).\n";
const char* const kEvaluateExamples =
    "Examples:\n"
    "  vorel evaluate                        every secret of 4 x 6 with auto\n"
    "  vorel evaluate -n 5 -q 8 -s codes -j 1\n"
    "  vorel evaluate --json --tree run      figures as JSON, tree in run.dot/.json\n"
    "  vorel evaluate --tree - | jq .root.guess\n";
// The entry forms described here are those parse_entry reads, so this text has to follow any
// change to them.
const char* const kAssistExamples =
    "Entries: GUESS=EXACT,COLOUR on the command line, like BBAA=1,0 (or 'BBAA 1 0'\n"
    "in quotes); typed at the prompt as 'BBAA 1 0', 'BBAA 10' or 'BBAA=1,0', with\n"
    "undo, list, list back, stats, history, help (?) and quit (q).\n"
    "\n"
    "Examples:\n"
    "  vorel assist                          type the guesses and answers one by one\n"
    "  vorel assist BBAA=1,0 CDDE=0,2        the state after these two answers\n"
    "  vorel assist --json BBAA=1,0          the same for programs\n";

struct Commands {
    CLI::App* solve;
    CLI::App* play;
    CLI::App* evaluate;
    CLI::App* assist;
    CLI::App* help;
};

// The names of the commands, for suggestions.
std::vector<std::string> command_names(const CLI::App& app) {
    // An empty filter makes CLI11 return every defined subcommand; the overload without arguments
    // would return only those found on the command line. The names come in the order in which the
    // subcommands were added.
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

// A first word that names no command: "unknown command", with the command
// it most likely meant.
void check_command_name(const CLI::App& app, int argc, char** argv) {
    // With no word at all, or with an option first as in `vorel --version`, there is no command
    // name to judge, and the parser deals with the line.
    if (argc < 2 || argv[1][0] == '-') return;
    const std::string typed = argv[1];
    const std::vector<std::string> names = command_names(app);
    if (std::find(names.begin(), names.end(), typed) != names.end()) return;
    const auto near = closest_name(typed, names);
    std::string known;
    // Builds the comma-separated list for the message: "solve, play, evaluate, assist, help" with
    // the commands defined below.
    for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
    throw UsageError(fmt::format("unknown command {}{} (commands: {})", quoted_input(typed),
                                 near ? fmt::format("; did you mean '{}'?", *near) : "", known));
}

// `vorel help [COMMAND]`: the help of the program or of one command.
int run_help(const CLI::App& app, const std::string& topic) {
    // A bare `vorel help` leaves the topic empty and prints the same text as `vorel --help`.
    if (topic.empty()) {
        fmt::print("{}", app.help());
        return kExitOk;
    }
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == topic) {
            // The program's name is passed along so that the usage line shows it in front of the
            // command's own name.
            fmt::print("{}", command->help(app.get_name()));
            return kExitOk;
        }
    // Reached only when no command matched exactly. Without a near match the message simply ends
    // after the topic.
    const auto near = closest_name(topic, command_names(app));
    throw UsageError(fmt::format("no help on {}{}", quoted_input(topic),
                                 near ? fmt::format("; did you mean '{}'?", *near) : ""));
}

// Parses the command line and runs the command it names. Help and version
// texts end the run at once; a command line that does not parse is a usage
// error.
int parse_and_run(int argc, char** argv) {
    CLI::App app{"vorel: a code-breaking game on the vorel engine"};
    // Exactly one subcommand is required, which the chain of tests at the end of this function
    // relies on.
    app.require_subcommand(1);
    // The version is joined to the text at compile time, so VOREL_VERSION_STRING has to be a
    // string literal.
    app.set_version_flag("--version", "vorel " VOREL_VERSION_STRING);
    app.footer(std::string("\n") + kRules +
               "\nvorel help COMMAND (or vorel COMMAND --help) describes a command, its\n"
               "options and their defaults, with examples.\n");

    // The option structs and `topic` live in this function because the parser writes into them by
    // reference; they have to exist until the chosen command has run.
    SolveOptions solve;
    auto* solve_command = app.add_subcommand("solve", "the engine breaks a code");
    add_common(*solve_command, solve.common, kSolveGuessLimit);
    solve_command->add_option("--secret", solve.secret, "the code to break (default: drawn at random)");
    solve_command->add_flag("-i,--interactive", solve.interactive, "you hold the secret and type each answer");
    solve_command->footer(footer(kSolveExamples) + "\n" + kStrategies);

    PlayOptions play;
    auto* play_command = app.add_subcommand("play", "you break a code the program holds");
    add_common(*play_command, play.common, kPlayGuessLimit);
    play_command->add_option("--secret", play.secret, "the code to break (default: drawn at random)");
    play_command->footer(footer(kPlayExamples));

    EvaluateOptions evaluate;
    auto* evaluate_command = app.add_subcommand("evaluate", "play every secret with one strategy");
    add_common(*evaluate_command, evaluate.common, kEvaluateGuessLimit);
    evaluate_command->add_option("--sample", evaluate.sample, "play this many secrets drawn at random (default: all)");
    evaluate_command->add_option(
        "-j,--jobs", evaluate.jobs,
        fmt::format("worker processes, at most {} (default: one per core this process may use)", kMaxJobs));
    evaluate_command->add_flag("--json", evaluate.json, "machine-readable output");
    evaluate_command->add_option("--tree", evaluate.tree,
                                 "write the decision tree to FILE.dot and FILE.json; - writes it to stdout "
                                 "(the summary then goes to stderr)");
    evaluate_command->add_option("--tree-format", evaluate.tree_format, "what --tree - writes: json or dot")
        ->capture_default_str();
    evaluate_command->add_option("--tree-depth", evaluate.tree_depth,
                                 "levels of the tree drawn in the DOT file (default: 0, every level)");
    evaluate_command->add_flag("--quiet", evaluate.quiet, "no progress display");
    evaluate_command->add_flag("--one-by-one", evaluate.one_by_one,
                               "play each game in turn instead of walking the decision tree (a cross-check)");
    evaluate_command->footer(footer(kEvaluateExamples) + "\n" + kStrategies);

    AssistOptions assist;
    auto* assist_command = app.add_subcommand("assist", "help with a game played elsewhere");
    // Passing 0 leaves out --limit: the game is played elsewhere, so there is no guess count to
    // cap here.
    add_common(*assist_command, assist.common, 0);
    assist_command->add_option("entries", assist.history,
                               "the guesses so far with their answers, like BBAA=1,0 (none: type them one by one)");
    assist_command->add_flag("--json", assist.json, "machine-readable output (with the entries as arguments)");
    assist_command->add_option("--show", assist.show, "most candidates listed")->capture_default_str();
    assist_command->footer(footer(kAssistExamples) + "\n" + kStrategies);

    std::string topic;
    auto* help_command = app.add_subcommand("help", "the help of the program or of one command");
    help_command->add_option("command", topic, "the command to describe");

    // Has to come after the last add_subcommand, since it reads the known names from `app`, and
    // before the parse, which would otherwise report an unknown word in its own way and without a
    // suggestion.
    check_command_name(app, argc, argv);
    try {
        // CLI11 reports requests for help and version by throwing too. Those exception types
        // derive from ParseError, so their handlers must stand before the general one, or `vorel
        // --help` would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // Prints the requested text and returns the status for success; no command runs.
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // The message may quote an argument of any length and content.
        throw UsageError(printable(error.what(), 300));
    }
    // A subcommand converts to true when the command line named it. As exactly one is required,
    // the last return needs no test: only evaluate is left by then.
    if (*solve_command) return run_solve(solve);
    if (*play_command) return run_play(play);
    if (*assist_command) return run_assist(assist);
    if (*help_command) return run_help(app, topic);
    return run_evaluate(evaluate);
}

// One line on stderr, after what stdout holds so far. Reporting never
// throws, even when stderr cannot be written either.
int fail(int status, const char* kind, const char* message) {
    // Flushed first so that the message follows the output already produced when both streams go
    // to the same place. The C functions are used from here on because fmt::print throws when a
    // write fails.
    std::fflush(stdout);
    std::fprintf(stderr, "vorel: %s: %s\n", kind, message);
    return status;
}

// Output that could not be written is a failure, whatever the command made
// of it: the last buffered bytes are written and stdout closed here, where
// the result can still change the exit status.
int finish_output(int status) {
    // Cleared so that an old value is not taken for the cause. If an earlier write failed but
    // flushing and closing succeed, errno stays 0 and the message falls back to "write error".
    errno = 0;
    // The flush covers only what is still buffered; ferror also remembers a write that failed
    // earlier in the run.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    // Closing can still report an error of its own, so it is tried whatever the flush returned.
    // Nothing may be written to stdout after this.
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed) return status;
    // A failure already reported needs no second line.
    if (status == kExitFailure || status == kExitUsage) return status;
    // Success and an interrupted run both get here: a status of 130 turns into kExitFailure when
    // the output was lost, with this line added after "vorel: interrupted".
    const char* why = errno != 0 ? std::strerror(errno) : "write error";
    std::fprintf(stderr, "vorel: error: cannot write the output: %s\n", why);
    return kExitFailure;
}

}  // namespace

// Turns every outcome into an exit status and, for a failure, one line on stderr. Handlers are
// tried from top to bottom, so the specific types have to stay above std::exception; Interrupted,
// for one, derives from it and would otherwise be reported as an ordinary error.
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
        // What the run printed before it stopped goes out ahead of the notice.
        std::fflush(stdout);
        std::fputs("vorel: interrupted\n", stderr);
        // 128 plus the signal number, so Ctrl-C gives 130, as a shell would report it.
        status = interrupted_exit_status();
    } catch (const std::system_error& error) {
        // fmt reports a write that failed as a system error; stdout's error
        // flag tells that it was the output.
        const std::string output = "cannot write the output: " + error.code().message();
        // `output` is a named string because fail receives a bare pointer into it. A system error
        // that has nothing to do with stdout keeps its own message.
        status = fail(kExitFailure, "error", std::ferror(stdout) != 0 ? output.c_str() : error.what());
    } catch (const std::exception& error) {
        status = fail(kExitFailure, "error", error.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no message to show.
        status = fail(kExitFailure, "error", "unexpected failure");
    }
    // Runs after failures as well, so buffered output is written and stdout closed on each path
    // that returns here.
    return finish_output(status);
}
