// Command line of `vorel`: the commands, each defining its own options,
// assembled on the parser. CLI11 is heavy to compile, so it lives in this
// one file; the commands see it through command_line.h.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
#include "vorel.h"

namespace {

using namespace vorel::app;

// A command's part of the command line on the parser.
class ParserLine final : public CommandLine {
public:
    explicit ParserLine(CLI::App& command) : command_(command) {}

    void option(const std::string& names, int32_t& value, const std::string& help) override {
        command_.add_option(names, value, help);
    }
    void option(const std::string& names, int64_t& value, const std::string& help) override {
        command_.add_option(names, value, help);
    }
    void option(const std::string& names, std::optional<int32_t>& value, const std::string& help) override {
        command_.add_option(names, value, help);
    }
    void option(const std::string& names, std::optional<std::string>& value, const std::string& help) override {
        command_.add_option(names, value, help);
    }
    void option(const std::string& names, std::vector<std::string>& values, const std::string& help) override {
        command_.add_option(names, values, help);
    }
    void option_with_default(const std::string& names, int32_t& value, const std::string& help) override {
        command_.add_option(names, value, help)->capture_default_str();
    }
    void option_with_default(const std::string& names, std::string& value, const std::string& help) override {
        command_.add_option(names, value, help)->capture_default_str();
    }
    void option_to(const std::string& names, std::function<void(const int32_t&)> take,
                   const std::string& help) override {
        command_.add_option_function<int32_t>(names, take, help);
    }
    void flag(const std::string& names, bool& value, const std::string& help) override {
        command_.add_flag(names, value, help);
    }
    void footer(const std::string& text) override { command_.footer(text); }

private:
    CLI::App& command_;
};

// A command on the parser, its options defined by the command itself.
template <typename Options>
CLI::App* add_command(CLI::App& app, const char* name, const char* summary, Options& options,
                      void (*define)(CommandLine&, Options&)) {
    CLI::App* command = app.add_subcommand(name, summary);
    ParserLine line(*command);
    define(line, options);
    return command;
}

// The names of the commands, for suggestions.
std::vector<std::string> command_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

// A first word that names no command: "unknown command", with the command
// it most likely meant.
void check_command_name(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return;
    const std::string typed = argv[1];
    const std::vector<std::string> names = command_names(app);
    if (std::find(names.begin(), names.end(), typed) != names.end()) return;
    const auto near = closest_name(typed, names);
    std::string known;
    for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
    throw UsageError(fmt::format("unknown command {}{} (commands: {})", quoted_input(typed),
                                 near ? fmt::format("; did you mean '{}'?", *near) : "", known));
}

// `vorel help [COMMAND]`: the help of the program or of one command.
int run_help(const CLI::App& app, const std::string& topic) {
    if (topic.empty()) {
        fmt::print("{}", app.help());
        return exit_ok;
    }
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == topic) {
            fmt::print("{}", command->help(app.get_name()));
            return exit_ok;
        }
    const auto near = closest_name(topic, command_names(app));
    throw UsageError(
        fmt::format("no help on {}{}", quoted_input(topic), near ? fmt::format("; did you mean '{}'?", *near) : ""));
}

// Parses the command line and runs the command it names. Help and version
// texts end the run at once; a command line that does not parse is a usage
// error.
int parse_and_run(int argc, char** argv) {
    CLI::App app{"vorel: a code-breaking game on the vorel engine"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "vorel " VOREL_VERSION_STRING);
    app.footer(std::string("\n") + rules_text +
               "\nvorel help COMMAND (or vorel COMMAND --help) describes a command, its\n"
               "options and their defaults, with examples.\n");

    SolveOptions solve;
    CLI::App* solve_command = add_command(app, "solve", "the engine breaks a code", solve, define_solve_options);
    PlayOptions play;
    CLI::App* play_command = add_command(app, "play", "you break a code the program holds", play, define_play_options);
    EvaluateOptions evaluate;
    add_command(app, "evaluate", "play every secret with one strategy", evaluate, define_evaluate_options);
    AssistOptions assist;
    CLI::App* assist_command =
        add_command(app, "assist", "help with a game played elsewhere", assist, define_assist_options);

    std::string topic;
    CLI::App* help_command = app.add_subcommand("help", "the help of the program or of one command");
    help_command->add_option("command", topic, "the command to describe");

    check_command_name(app, argc, argv);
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
    if (*help_command) return run_help(app, topic);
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
