// Command line of `vorel`: the commands, each defining its own options,
// assembled on the parser. CLI11 is heavy to compile, so it lives in this
// one file; the commands see it through command_line.h.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "code_text.h"
#include "command_errors.h"
#include "command_line.h"
#include "command_names.h"
#include "commands.h"
#include "common_options.h"
#include "engine_client.h"
#include "interrupt.h"
#include "terminal.h"
#include "text_wrap.h"
#include "usage_messages.h"
#include "vorel.h"

namespace {

using namespace vorel::app;

// An option that means nothing without another one.
struct Dependency {
    const CLI::Option* option;
    const CLI::Option* other;
};

// The checks of a number's text: CLI11's own conversion errors name neither
// the option as the user knows it nor what it wanted.
template <typename Integer>
CLI::Validator whole_number(const std::string& names) {
    const std::string shown = shown_name(names);
    return CLI::Validator(
        [shown](std::string& text) -> std::string {
            // Thrown through the parser, which passes on what is not its own.
            if (const auto problem = whole_number_problem(shown, text, std::numeric_limits<Integer>::min(),
                                                          std::numeric_limits<Integer>::max()))
                throw UsageError(*problem);
            return {};
        },
        "");
}

// A command's part of the command line on the parser.
class ParserLine final : public CommandLine {
public:
    ParserLine(CLI::App& command, std::vector<Dependency>& dependencies)
        : command_(command), dependencies_(dependencies) {}

    void option(const std::string& names, int32_t& value, const std::string& help) override {
        command_.add_option(names, value, help)->check(whole_number<int32_t>(names));
    }
    void option(const std::string& names, int64_t& value, const std::string& help) override {
        command_.add_option(names, value, help)->check(whole_number<int64_t>(names));
    }
    void option(const std::string& names, std::optional<int32_t>& value, const std::string& help) override {
        command_.add_option(names, value, help)->check(whole_number<int32_t>(names));
    }
    void option(const std::string& names, std::optional<std::string>& value, const std::string& help) override {
        command_.add_option(names, value, help);
    }
    void option(const std::string& names, std::vector<std::string>& values, const std::string& help) override {
        command_.add_option(names, values, help);
    }
    void option_with_default(const std::string& names, int32_t& value, const std::string& help) override {
        command_.add_option(names, value, help)->capture_default_str()->check(whole_number<int32_t>(names));
    }
    void option_with_default(const std::string& names, std::string& value, const std::string& help) override {
        command_.add_option(names, value, help)->capture_default_str();
    }
    void option_to(const std::string& names, std::function<void(const int32_t&)> take,
                   const std::string& help) override {
        command_.add_option_function<int32_t>(names, take, help)->check(whole_number<int32_t>(names));
    }
    void flag(const std::string& names, bool& value, const std::string& help) override {
        command_.add_flag(names, value, help);
    }
    void needs(const std::string& option, const std::string& other) override {
        dependencies_.push_back({command_.get_option(option), command_.get_option(other)});
    }
    void footer(const std::string& text) override { command_.footer(text); }

private:
    CLI::App& command_;
    std::vector<Dependency>& dependencies_;
};

// A command on the parser, its options defined by the command itself.
template <typename Options>
CLI::App* add_command(CLI::App& app, std::vector<Dependency>& dependencies, const char* name, const char* summary,
                      Options& options, void (*define)(CommandLine&, Options&)) {
    CLI::App* command = app.add_subcommand(name, summary);
    command->group("Commands");
    // Arguments it does not know are kept, to be answered in the house style.
    command->allow_extras();
    ParserLine line(*command, dependencies);
    define(line, options);
    return command;
}

// The names of the commands, for suggestions.
std::vector<std::string> command_names(const CLI::App& app) {
    // An empty filter makes CLI11 return every defined subcommand; the overload without arguments
    // would return only those found on the command line. The names come in the order in which the
    // subcommands were added.
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

std::string command_list(const CLI::App& app) {
    std::string known;
    for (const std::string& name : command_names(app)) known += (known.empty() ? "" : ", ") + name;
    return known;
}

// Every name of every option of a command, for suggestions.
std::vector<std::string> option_names(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    return names;
}

// `vorel` alone: how to begin, on stderr, as a usage error.
int short_usage(const CLI::App& app) {
    std::fflush(stdout);
    const std::string usage = fmt::format(
        "usage: vorel COMMAND [OPTIONS]\ncommands: {}\n'vorel help' shows the rules of the game and the commands, "
        "'vorel help COMMAND' a command's options and examples.\n",
        command_list(app));
    std::fputs(wrap_text(usage, text_columns()).c_str(), stderr);
    return exit_usage;
}

// A first word that names no command: "unknown command", with the command
// it most likely meant. Options come after the command.
void check_command_name(const CLI::App& app, const std::string& typed) {
    if (typed == "-h" || typed == "--help" || typed == "--version") return;
    if (typed[0] == '-')
        throw UsageError(
            fmt::format("{} is no command: options come after one, like 'vorel solve --seed 3' "
                        "(commands: {})",
                        quoted_input(typed), command_list(app)));
    const std::vector<std::string> names = command_names(app);
    if (std::find(names.begin(), names.end(), typed) != names.end()) return;
    const auto near = closest_name(typed, names);
    throw UsageError(fmt::format("unknown command {}{} (commands: {})", quoted_input(typed),
                                 near ? fmt::format("; did you mean '{}'?", *near) : "", command_list(app)));
}

// `vorel help [COMMAND]`: the help of the program or of one command.
int run_help(const CLI::App& app, const std::string& program_help, const std::string& topic) {
    if (topic.empty()) {
        print_wrapped(program_help);
        return exit_ok;
    }
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == topic) {
            print_wrapped(command->help(app.get_name()));
            return exit_ok;
        }
    const auto near = closest_name(topic, command_names(app));
    throw UsageError(
        fmt::format("no help on {}{}", quoted_input(topic), near ? fmt::format("; did you mean '{}'?", *near) : ""));
}

// The first argument the command did not take, and options that miss the
// one they need.
void check_leftovers(const CLI::App& app, const std::vector<Dependency>& dependencies) {
    for (const CLI::App* command : app.get_subcommands()) {
        // "--" ends the options; what follows it is reported on its own.
        for (const std::string& left : command->remaining())
            if (left != "--") throw UsageError(unexpected_argument(command->get_name(), left, option_names(*command)));
    }
    for (const Dependency& dependency : dependencies)
        if (dependency.option->count() > 0 && dependency.other->count() == 0)
            throw UsageError(needs_other(dependency.option->get_name(), dependency.other->get_name()));
}

// The option a parser message begins with or mentions ("--seed: 1 required
// INT missing", "Expected exactly 1 arguments to --seed, got 0").
std::string option_in(const std::string& message) {
    for (size_t at = message.find('-'); at != std::string::npos; at = message.find('-', at + 1))
        if (at == 0 || message[at - 1] == ' ') {
            const size_t end = message.find_first_of(" :,", at);
            return message.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
    return {};
}

// A parser message in the words of the front end.
std::string house_message(const CLI::App& app, const CLI::ParseError& error) {
    const std::string message = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr)
        if (const std::string option = option_in(message); !option.empty()) return missing_value(option);
    // The only conversions left to the parser are those of flags: "Could
    // not convert: --json = maybe".
    const size_t given = message.find(" = ");
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && given != std::string::npos)
        if (const std::string option = option_in(message); !option.empty())
            return flag_with_value(option, message.substr(given + 3));
    // Words after "--" that no command takes: "...not expected: 5 6".
    const size_t listed = message.find(": ");
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && listed != std::string::npos) {
        const auto parsed = app.get_subcommands();
        const std::string words = message.substr(listed + 2);
        return unexpected_argument(parsed.empty() ? "vorel" : parsed.front()->get_name(),
                                   words.substr(0, words.find(' ')), {});
    }
    return parser_complaint(message);
}

void set_help_style(CLI::App& app) {
    app.set_help_flag("-h,--help", "this help");
    const auto formatter = app.get_formatter();
    // Wide enough for "-q,--colours,--colors INT=6" and two blanks; on a
    // narrow terminal longer names stand on a line of their own.
    formatter->column_width(static_cast<size_t>(std::clamp(text_columns() * 2 / 5, 16, 32)));
    formatter->label("SUBCOMMAND", "COMMAND");
    formatter->label("SUBCOMMANDS", "COMMANDS");
}

// Parses the command line and runs the command it names. Help and version
// texts end the run at once; a command line that does not parse is a usage
// error.
int parse_and_run(int argc, char** argv) {
    CLI::App app{"vorel: a code-breaking game on the vorel engine", "vorel"};
    set_help_style(app);
    app.require_subcommand(1);
    app.set_version_flag("--version", "vorel " VOREL_VERSION_STRING, "the version");
    app.footer(std::string("\n") + rules_text +
               "\nvorel help COMMAND (or vorel COMMAND --help) describes a command, its options and their defaults, "
               "with examples.\n");

    std::vector<Dependency> dependencies;
    SolveOptions solve;
    CLI::App* solve_command =
        add_command(app, dependencies, "solve", "the engine breaks a code", solve, define_solve_options);
    PlayOptions play;
    CLI::App* play_command =
        add_command(app, dependencies, "play", "you break a code the program holds", play, define_play_options);
    EvaluateOptions evaluate;
    add_command(app, dependencies, "evaluate", "play every secret with one strategy", evaluate,
                define_evaluate_options);
    AssistOptions assist;
    CLI::App* assist_command =
        add_command(app, dependencies, "assist", "help with a game played elsewhere", assist, define_assist_options);

    std::string topic;
    CLI::App* help_command = app.add_subcommand("help", "the rules and the commands, or one command's help");
    help_command->group("Commands");
    help_command->allow_extras();
    help_command->add_option("command", topic, "the command to describe");
    // Once a command is parsed, CLI11 gives that command's help instead.
    const std::string program_help = app.help();

    if (argc < 2) return short_usage(app);
    check_command_name(app, argv[1]);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        print_wrapped(app.help());
        return exit_ok;
    } catch (const CLI::CallForAllHelp&) {
        print_wrapped(app.help());
        return exit_ok;
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // The message may quote an argument of any length and content.
        throw UsageError(house_message(app, error));
    }
    check_leftovers(app, dependencies);
    if (*solve_command) return run_solve(solve);
    if (*play_command) return run_play(play);
    if (*assist_command) return run_assist(assist);
    if (*help_command) return run_help(app, program_help, topic);
    return run_evaluate(evaluate);
}

// One line on stderr, after what stdout holds so far. Reporting never
// throws, even when stderr cannot be written either.
int fail(int status, const char* kind, const char* message) {
    std::fflush(stdout);
    try {
        // Wrapped like the rest on a terminal; into a file or a pipe it
        // stays one line, for scripts.
        const std::string line = fmt::format("vorel: {}: {}\n", kind, message);
        std::fputs((is_terminal(2) ? wrap_text(line, text_columns()) : line).c_str(), stderr);
    } catch (...) {
        std::fprintf(stderr, "vorel: %s: %s\n", kind, message);
    }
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
    if (status == exit_failure || status == exit_usage) return status;
    const char* why = errno != 0 ? std::strerror(errno) : "write error";
    std::fprintf(stderr, "vorel: error: cannot write the output: %s\n", why);
    return exit_failure;
}

}  // namespace

int main(int argc, char** argv) {
    int status = exit_failure;
    try {
        status = parse_and_run(argc, argv);
    } catch (const UsageError& error) {
        status = fail(exit_usage, "error", error.what());
    } catch (const BadInput& error) {
        status = fail(exit_failure, "error", error.what());
    } catch (const EngineError& error) {
        status = fail(exit_failure, "engine error", error.what());
    } catch (const Interrupted&) {
        std::fflush(stdout);
        std::fputs("vorel: interrupted\n", stderr);
        status = interrupted_exit_status();
    } catch (const std::system_error& error) {
        // fmt reports a write that failed as a system error; stdout's error
        // flag tells that it was the output.
        const std::string output = "cannot write the output: " + error.code().message();
        status = fail(exit_failure, "error", std::ferror(stdout) != 0 ? output.c_str() : error.what());
    } catch (const std::exception& error) {
        status = fail(exit_failure, "error", error.what());
    } catch (...) {
        status = fail(exit_failure, "error", "unexpected failure");
    }
    return finish_output(status);
}
