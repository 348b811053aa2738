/*
 * Checks options and typed secrets, makes seeds, words titles and counts for messages, and reads
 * lines from standard input. prepare and secret_from_text throw BadInput at the first failed
 * check, so a value they return has passed them all. read_line passes its text through trimmed, so
 * callers get no blanks at either end.
 */
#include <iostream>
#include <random>

#include <fmt/format.h>

#include "commands.h"
#include "terminal.h"

namespace vorel::app {

Prepared prepare(const CommonOptions& options, int32_t default_limit) {
    GameShape shape = options.shape;
    // Set before problem() runs, so that the check sees the final repeat limit.
    if (!options.repeat_given) shape.max_repeat = shape.positions;
    if (const std::string problem = shape.problem(); !problem.empty()) throw BadInput(problem);
    const auto strategy = parse_strategy(options.strategy);
    // Has to come before *strategy is read below, which needs a value.
    if (!strategy) throw BadInput(fmt::format("unknown strategy '{}' (known: {})", options.strategy, strategy_names()));
    if (options.build != "code" && options.build != "subset")
        throw BadInput(fmt::format("unknown build method '{}' (code or subset)", options.build));
    if (options.digits && shape.colours > 10) throw BadInput("digits can show at most 10 colours");
    if (options.limit < 0 || options.limit > 1000) throw BadInput("the guess limit must be 1 to 1000");

    Prepared prepared;
    prepared.session.shape = shape;
    prepared.session.flags = SetupFlags{options.build == "subset", options.track_colour_bounds};
    prepared.strategy = *strategy;
    prepared.format.style = options.digits ? PegStyle::digits : PegStyle::letters;
    prepared.format.coloured = stdout_takes_colour();
    // A limit of 0 means none was given, so the command's default takes its place.
    prepared.limit = options.limit > 0 ? options.limit : default_limit;
    return prepared;
}

int32_t secret_from_text(const GameShape& shape, const std::string& text) {
    const Parsed<int32_t> code = parse_code(shape, text);
    if (!code.value) throw BadInput("secret: " + code.error);
    // A code can parse and still be refused: three pegs of one colour break a repeat limit of 2.
    if (!is_admissible(shape, *code.value))
        throw BadInput(fmt::format("secret '{}' repeats a colour more than {} times", text, shape.max_repeat));
    return *code.value;
}

uint32_t fresh_seed() { return std::random_device{}() & VOREL_RANDOM_SEED_MASK; }

std::string game_title(const GameShape& shape) {
    return fmt::format("{} positions, {} colours, repeat limit {}", shape.positions, shape.colours, shape.max_repeat);
}

// Only 1 is singular: "1 guess", but "0 guesses" and "2 guesses".
std::string guesses_text(int64_t guesses) { return fmt::format("{} guess{}", guesses, guesses == 1 ? "" : "es"); }

std::optional<std::string> read_line() {
    std::string line;
    // No value means the input ended or failed; a blank line gives an empty string instead.
    if (!std::getline(std::cin, line)) return std::nullopt;
    return trimmed(line);
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone has no first character to keep, and npos must not reach substr.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace vorel::app
