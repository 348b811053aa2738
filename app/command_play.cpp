// `vorel play`: the user breaks the code. The program holds a secret and
// answers each guess; between guesses the user may ask the engine for a hint,
// page through the candidates or look at their statistics.
#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "candidate_view.h"
#include "command_errors.h"
#include "command_setup.h"
#include "common_options.h"
#include "console_input.h"
#include "interrupt.h"
#include "terminal.h"
#include "text_wrap.h"

namespace vorel::app {
namespace {

constexpr int32_t page_most = 10;

const char* const help_text =
    "Type a code to guess it, one letter per position (A for the first colour) or one digit 0..9 per position; each "
    "guess is answered by its exact hits (right colour, right position) and its colour hits (right colour, other "
    "position). Or type:\n"
    "  hint           the strategy's proposal\n"
    "  list           the next page of candidates ('list back' for the previous one)\n"
    "  stats          which colours are still possible where\n"
    "  help, ?        this text\n"
    "  quit, q, exit  give up and see the secret\n";

bool is_quit(const std::string& line) { return line == "quit" || line == "q" || line == "exit"; }

// One game of `play`: each typed line goes to its handler until the code is
// broken, the guesses run out or the user quits.
class PlayCommand {
public:
    // The initialisers depend on the order in which the members are declared: game_ comes first,
    // so the checked shape and the seed exist by the time secret_ is parsed or drawn. A --secret
    // that does not fit the game throws UsageError from here, before anything is printed.
    explicit PlayCommand(const PlayOptions& options)
        : game_(options.common, play_guess_limit),
          secret_(options.secret ? secret_from_text(shape(), *options.secret)
                                 : draw_secret(shape(), game_.prepared.seed)),
          limit_given_(options.common.limit > 0) {}

    // Solving the code, running out of guesses and quitting all return exit_ok; input that cannot
    // be used leaves by exception instead.
    int run() {
        game_.session.start();
        reset_pager();
        // Three short lines, to fit 80 columns whatever the game.
        show("Game: {}; {}.\n", game_title(shape()), count_text(game_.session.report().count, "possible code"));
        show("I hold a secret (seed {}).{}\n", game_.prepared.seed,
             limit_given_ ? fmt::format(" You have {}.", guesses_text(game_.prepared.limit)) : "");
        show("Type a code to guess it, 'help' for commands, 'quit' to give up.\n");
        for (;;) {
            const auto line = read_typed_line();
            // End of input at a terminal counts as quitting, below. From a pipe or file it means
            // the script stopped short, so the run fails, though the secret is still shown first.
            if (!line && !terminal_) {
                show("The secret was {}.\n", code_text(secret_));
                throw BadInput("input ended before the game was over");
            }
            // The test for a missing line must come first, since is_quit() dereferences it.
            if (!line || is_quit(*line)) {
                show("The secret was {}.\n", code_text(secret_));
                return exit_ok;
            }
            // An empty line is ignored and the same prompt comes back.
            if (!line->empty() && handle(*line) == Outcome::over) return exit_ok;
        }
    }

private:
    enum class Outcome { go_on, over };

    // The next line typed; a stop at the prompt still shows the secret.
    std::optional<std::string> read_typed_line() {
        // The prompt number is the turns played plus one, so commands, unreadable codes and
        // repeated guesses do not advance it. After showing the secret the interrupt is rethrown,
        // so that the caller still sees the run as stopped and not as finished.
        try {
            return read_line(fmt::format("guess {}> ", game_.session.turns().size() + 1));
        } catch (const Interrupted&) {
            show("The secret was {}.\n", code_text(secret_));
            throw;
        }
    }

    // Command words must match exactly, including case and spacing; any other text is taken as a
    // guess. Only guess() can end the game, so every command returns go_on.
    Outcome handle(const std::string& line) {
        if (line == "help" || line == "?")
            show("{}", help_text);
        else if (line == "hint")
            show_hint();
        else if (line == "list" || line == "list back")
            show_page(line == "list");
        else if (line == "stats")
            show_stats();
        else
            return guess(line);
        return Outcome::go_on;
    }

    // The proposal is shown but not played, so a hint uses up no guess.
    void show_hint() {
        const Proposal hint = game_.session.propose(game_.prepared.strategy);
        show("hint: {}\n", code_text(hint.code));
    }

    // pager_ remembers its place between calls, which is how repeated 'list' commands move on
    // through the candidates.
    void show_page(bool forward) {
        const auto page = pager_.turn(game_.engine, forward);
        show("{}\n", candidate_page_line(game_.engine, pager_, page, shape(), game_.prepared.format));
    }

    void show_stats() {
        // Colour counts only when tracked: at the start they are known
        // anyway, and showing them then would promise them later.
        const bool bounds_known = game_.prepared.session.flags.track_colour_bounds;
        show("{}\n{}", count_text(game_.session.report().count, "candidate"),
             statistics_text(game_.session.report(), shape(), game_.prepared.format, bounds_known));
    }

    // Only a code that parses and has not been guessed before reaches the session and counts
    // towards the limit. Unlike a secret, a guess is not put through is_admissible() here.
    Outcome guess(const std::string& line) {
        const Parsed<int32_t> guess = parse_code(shape(), line);
        // At a terminal the user can simply try again; with piped input nobody can correct the
        // line, so it ends the run.
        if (!guess.value) {
            if (!terminal_) throw BadInput(guess.error);
            show("{}\n", guess.error);
            return Outcome::go_on;
        }
        // Codes are compared as numbers, not as typed text, so a different spelling of the same
        // code is still recognised. The index starts at 0 and guesses are numbered from 1, hence i
        // + 1 in the message.
        for (size_t i = 0; i < game_.session.turns().size(); ++i)
            if (game_.session.turns()[i].guess == *guess.value) {
                show("You guessed {} before (guess {}): it would tell nothing new, so it is not counted.\n",
                     code_text(*guess.value), i + 1);
                return Outcome::go_on;
            }
        // The answer is worked out here and the session receives only the guess and that answer.
        // secret_ itself is not handed to it, so hints and candidate lists rest on what the player
        // has been told.
        const Answer answer = score(shape(), *guess.value, secret_);
        const Report& report = game_.session.play(Turn{*guess.value, answer});
        // The candidates have changed with this turn, so paging starts again.
        reset_pager();
        const size_t guesses = game_.session.turns().size();
        show("{}\n", turn_line(static_cast<int64_t>(guesses), code_text(*guess.value), answer, report.count, "",
                               text_columns()));
        // Winning is tested before the limit: with a limit of 10, a correct tenth guess is a
        // solution, while a wrong tenth guess ends the game below.
        if (answer == winning_answer(shape())) {
            show("Solved in {}.\n", guesses_text(static_cast<int64_t>(guesses)));
            return Outcome::over;
        }
        if (static_cast<int32_t>(guesses) >= game_.prepared.limit) {
            show("No more guesses. The secret was {}.\n", code_text(secret_));
            return Outcome::over;
        }
        return Outcome::go_on;
    }

    // The terminal width is read again on each reset, so a resized window affects the page size
    // from the next counted guess.
    void reset_pager() {
        const int32_t code_width = game_.prepared.format.code_width(shape().positions);
        pager_.reset(page_size_for(game_.engine, text_columns(), code_width, page_most));
    }

    const GameShape& shape() const { return game_.prepared.session.shape; }
    std::string code_text(int32_t code) const { return format_code(shape(), code, game_.prepared.format); }

    // Must stay declared before secret_, whose initialiser uses the shape and seed held here.
    CommandGame game_;
    int32_t secret_;
    CandidatePager pager_;
    // Only decides whether the opening lines mention the limit; the default limit is enforced just
    // the same.
    bool limit_given_ = false;
    // Whether standard input (descriptor 0) is a terminal. It decides if bad input may be typed
    // again or ends the run.
    bool terminal_ = is_terminal(0);
};

const char* const play_examples =
    "Examples:\n"
    "  vorel play                            4 positions, 6 colours\n"
    "  vorel play -n 5 -q 8 -k 1             5 positions, 8 colours, no repeats\n"
    "At the prompt: a guess, or hint, list, list back, stats, help (?), quit (q).\n";

}  // namespace

// play_guess_limit is also what PlayCommand gives to CommandGame; the two uses must agree, or the
// options would be defined with another default than the game applies.
void define_play_options(CommandLine& line, PlayOptions& options) {
    define_common_options(line, options.common, play_guess_limit);
    line.option("--secret", options.secret, "the code to break (default: drawn at random)");
    line.footer(command_footer(play_examples));
}

int run_play(const PlayOptions& options) { return PlayCommand(options).run(); }

}  // namespace vorel::app
