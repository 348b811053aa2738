// `vorel solve`: the engine breaks the code. The secret is drawn at random
// (or given with --secret) and the program answers for it; with
// --interactive the user holds the secret and types each answer.
#include <fmt/format.h>

#include "command_errors.h"
#include "command_setup.h"
#include "common_options.h"
#include "console_input.h"
#include "evaluation.h"
#include "terminal.h"
#include "text_wrap.h"

namespace vorel::app {
namespace {

// Shared by both ways of solving, so an interactive game and an automatic one print their turns
// alike.
void print_turn(const Prepared& prepared, int32_t number, const Proposal& proposal, Answer answer,
                const Report& report) {
    show("{}\n", turn_line(number, format_code(prepared.session.shape, proposal.code, prepared.format), answer,
                           report.count, proposal_source(proposal), text_columns()));
}

// What the user typed at the answer prompt. `answer` carries a value only when kind is
// Kind::answer; for 'back' and 'quit' it is left default.
struct Reply {
    enum class Kind { answer, back, quit } kind = Kind::quit;
    Answer answer;
};

// Asks for the answer to a guess (or, with no guess, only for 'back' or
// 'quit') until one parses; off a terminal a bad answer ends the run.
Reply ask_answer(const Prepared& prepared, const std::optional<int32_t>& guess) {
    const GameShape& shape = prepared.session.shape;
    const bool terminal = is_terminal(0);
    // A prompt without colour escapes, which line editing would count as
    // columns; on a narrow terminal without the reminder of what to type.
    const std::string code =
        guess ? format_code(shape, *guess, CodeFormat{prepared.format.style, ColourDepth::none}) : std::string();
    std::string prompt =
        guess ? fmt::format("answer for {} (exact colour, 'back', 'quit'): ", code) : std::string("'back' or 'quit': ");
    // Leaves at least 8 columns for typing where shortening can achieve it: with text_columns() at
    // 80, a prompt of more than 72 characters loses its reminder.
    if (guess && static_cast<int32_t>(prompt.size()) > text_columns() - 8)
        prompt = fmt::format("answer for {}: ", code);
    for (;;) {
        const auto line = read_line(prompt);
        // End of input is an error here even at a terminal, whereas 'quit' is the orderly way to
        // stop.
        if (!line) throw BadInput("input ended before the game was over");
        // Blank lines just repeat the prompt, also when input is piped.
        if (line->empty()) continue;
        if (*line == "back") return {Reply::Kind::back, {}};
        if (*line == "quit" || *line == "q" || *line == "exit") return {Reply::Kind::quit, {}};
        if (*line == "help" || *line == "?") {
            show(
                "Type the answer to the guess: its exact hits (right colour, right position), then its colour hits "
                "(right colour, other position), like '1 2' or '12'; 'back' takes the last answer back, 'quit' (q, "
                "exit) ends the game.\n");
            continue;
        }
        const Parsed<Answer> parsed = parse_answer(shape, *line);
        // A well-formed answer is accepted only if there is a guess for it to answer. The caller
        // relies on this: Kind::answer implies that it passed a guess.
        if (parsed.value && guess) return {Reply::Kind::answer, *parsed.value};
        // parsed.error is meaningful only when parsing failed, so the case of a valid answer
        // without a guess needs its own message.
        const std::string error = parsed.value ? "no guess to answer: type 'back' or 'quit'" : parsed.error;
        if (!terminal) throw BadInput(error);
        show("{}\n", error);
    }
}

// Each round looks at the current state, proposes a guess if one is possible, and then plays the
// typed answer or undoes the last one. Nothing is carried from one round to the next except the
// session itself, so after an undo the next round proposes afresh from the earlier position.
int solve_interactively(GameSession& session, const Prepared& prepared) {
    session.start();
    for (;;) {
        std::optional<Proposal> proposal;
        // Contradictory answers are caught before the limit is tested. If the answer to the last
        // allowed guess leaves no candidate, the user can still take it back instead of seeing the
        // game end. The proposal stays empty, so ask_answer() takes only 'back' or 'quit'.
        if (session.report().count == 0) {
            show("No code fits all these answers. Type 'back' to take back the last one, or 'quit'.\n");
        } else if (static_cast<int32_t>(session.turns().size()) >= prepared.limit) {
            // Reached only while candidates remain; running out of guesses is a normal result, not
            // a failure.
            show("No solution within {}.\n", guesses_text(prepared.limit));
            return exit_ok;
        } else {
            proposal = session.propose(prepared.strategy);
        }
        const Reply reply = ask_answer(prepared, proposal ? std::optional<int32_t>(proposal->code) : std::nullopt);
        if (reply.kind == Reply::Kind::quit) return exit_ok;
        if (reply.kind == Reply::Kind::back) {
            // undo() reports false when there is no turn to remove, and the game then goes on
            // unchanged.
            if (session.undo())
                show("Took back the last answer: {}.\n", count_text(session.report().count, "candidate"));
            else
                show("There is no answer to take back.\n");
            continue;
        }
        // proposal is certain to hold a value here, because the reply is an answer. The turn is
        // played before the win is tested, so the winning turn is printed and counted too.
        const Report& after = session.play(Turn{proposal->code, reply.answer});
        print_turn(prepared, static_cast<int32_t>(session.turns().size()), *proposal, reply.answer, after);
        if (reply.answer == winning_answer(prepared.session.shape)) {
            show("Solved in {}.\n", guesses_text(static_cast<int64_t>(session.turns().size())));
            return exit_ok;
        }
    }
}

const char* const solve_examples =
    "Examples:\n"
    "  vorel solve --seed 42                 break a secret drawn with seed 42\n"
    "  vorel solve -n 5 -q 8 --secret ABCDE  break ABCDE in a game of 5 x 8\n"
    "  vorel solve --interactive             hold the secret yourself, type answers\n";

}  // namespace

// The footer adds the description of the strategies, which `play` leaves out of its own.
void define_solve_options(CommandLine& line, SolveOptions& options) {
    define_common_options(line, options.common, solve_guess_limit);
    line.option("--secret", options.secret, "the code to break (default: drawn at random)");
    line.flag("-i,--interactive", options.interactive, "you hold the secret and type each answer");
    line.footer(command_footer(solve_examples) + "\n" + strategies_text);
}

int run_solve(const SolveOptions& options) {
    // Building the game checks the common options first, so a bad shape or strategy is reported
    // ahead of a clash between --secret and --interactive.
    CommandGame game(options.common, solve_guess_limit);
    const Prepared& prepared = game.prepared;
    const GameShape& shape = prepared.session.shape;
    if (options.interactive && options.secret) throw UsageError("--secret and --interactive exclude each other");
    const int32_t secret =
        options.secret ? secret_from_text(shape, *options.secret) : draw_secret(shape, prepared.seed);

    // The seed is named only when the strategy is randomised, and the limit only when the user set
    // one.
    show("Game: {}; strategy {}{}{}.\n", game_title(shape), prepared.strategy.name(),
         options.common.randomize ? fmt::format(" (random, seed {})", prepared.seed) : "",
         options.common.limit > 0 ? fmt::format("; at most {}", guesses_text(prepared.limit)) : "");
    // Leaves before any secret is printed: in this mode the user holds it.
    if (options.interactive) return solve_interactively(game.session, prepared);

    if (options.secret)
        show("Secret: {}\n", format_code(shape, secret, prepared.format));
    else
        show("Secret: {} (drawn with seed {})\n", format_code(shape, secret, prepared.format), prepared.seed);
    // Counts the turns for the callback below, which raises it before printing, so the first line
    // is numbered 1.
    int32_t number = 0;
    // play_against() runs the whole game and calls the lambda for each turn, so lines appear while
    // the game is still going on. It returns the number of guesses, or nothing when the limit was
    // reached first.
    const auto guesses = play_against(game.session, prepared.strategy, secret, prepared.limit,
                                      [&](const Proposal& proposal, Answer answer, const Report& report) {
                                          print_turn(prepared, ++number, proposal, answer, report);
                                      });
    // Failing to find the code within the limit is still a completed run, so the exit status is 0.
    if (!guesses) {
        show("Not solved within {}.\n", guesses_text(prepared.limit));
        return exit_ok;
    }
    show("Solved in {}.\n", guesses_text(*guesses));
    return exit_ok;
}

}  // namespace vorel::app
