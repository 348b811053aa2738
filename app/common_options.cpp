/*
 * Holds the help texts shared by the commands and ties the shared options to the fields of a
 * CommonOptions. define_common_options only registers the options; the values arrive when the
 * command line is parsed, so the struct passed in must still exist then. command_footer joins the
 * rules with a command's own examples.
 */
#include "common_options.h"

#include <fmt/format.h>

#include "strategy.h"

namespace vorel::app {

// One line per paragraph and per table row: the help is wrapped to the
// terminal's width when it is shown.
const char* const rules_text =
    "The game: a secret code has N positions (1 to 8), each one of Q colours (1 to 20), and no colour occurs more "
    "than K times in it (the repeat limit; none by default). Each guess is a code too, answered by its exact hits "
    "(the right colour in the right position) and its colour hits (a right colour in another position; each peg of "
    "the secret counts once). The code is broken when every position is an exact hit. colours^positions may be at "
    "most 100,000,000.\n"
    "\n"
    "Codes are typed one letter per position, A for the first colour (BBAA: the second colour twice, then the first "
    "twice), or one digit 0..9 per position; spaces, commas and dashes between them are ignored. An answer is the "
    "exact hits then the colour hits: '1 0', '1,0' or '10'.\n";

// Neighbouring literals are joined without a separator, so a break in the source is not a break in
// the help; only \n ends a line, and a space is needed where a sentence runs on into the next
// literal.
const char* const strategies_text =
    "Strategies (--strategy, by name or number):\n"
    "  auto               the default: aims at the fewest guesses on average, then at the smallest worst case; "
    "follows a tree of deep shipped for 3x4, 4x6 and 5x8 while the game stays in it (and entropy's guesses shipped "
    "for the large positions of 6x9), plays entropy where its opening ships (up to 65,536 codes, and 6x9), and the "
    "engine's codes, candidates and frequency beyond\n"
    "  patterns (0)       the code pattern with the smallest worst case (a table)\n"
    "  patterns-sweep (1) the same without a table\n"
    "  candidates (2)     the candidate with the smallest worst case\n"
    "  codes (3)          the code with the smallest worst case, candidate or not (Knuth 1976), ties to the most "
    "parts\n"
    "  frequency (4)      the candidate most like the others, position by position\n"
    "  opening (5)        a stored opening pattern while it applies, then frequency\n"
    "  last-position (6)  a guess testing the colours of the one open position when it applies, then frequency\n"
    "  most-parts         the code that splits the candidates into the most parts (Kooi 2005)\n"
    "  entropy            the code whose answer tells the most (Neuwirth 1982)\n"
    "  expected-size      the code that leaves the fewest candidates on average (Irving 1978)\n"
    "  optimal            the fewest guesses in total (within --limit), by exhaustive search (on 4x6 Koyama and Lai "
    "1993)\n"
    "  deep               looks ahead: the 20 codes entropy rates best, each played out, and the least total wins "
    "(the optimum on 4x6)\n";

void define_common_options(CommandLine& line, CommonOptions& common, int32_t default_limit) {
    line.option_with_default("-n,--positions", common.shape.positions, "positions in a code, 1 to 8");
    line.option_with_default("-q,--colours,--colors", common.shape.colours, "colours, 1 to 20");
    // This option takes a callback because it has to change two fields. Without repeat_given, a
    // limit typed by the user could not be told from the value the shape starts with.
    line.option_to(
        "-k,--repeat",
        [&common](const int32_t& k) {
            common.shape.max_repeat = k;
            common.repeat_given = true;
        },
        "most times a colour may occur in a code (default: no limit)");
    line.option_with_default("--build", common.build, "how the engine builds a new game: code or subset");
    line.flag("--track-bounds", common.track_colour_bounds, "keep each colour's fewest and most occurrences");
    line.flag("--digits", common.digits, "show colours as digits 0..9 instead of letters A..");
    line.option_with_default("-s,--strategy", common.strategy, "guess strategy: " + strategy_names());
    line.flag("--random", common.randomize, "let the engine make random choices");
    // The target is an optional, so a seed of 0 given by the user stays distinct from no seed at
    // all.
    line.option("--seed", common.seed, "seed for every random draw, to replay a run (default: a fresh one)");
    line.option_with_default("--color,--colour", common.colour,
                             "colour: auto (on a terminal, unless NO_COLOR is set), always or never");
    line.option("--tree-file", common.tree_file,
                "follow the decision tree in FILE (the JSON of evaluate --tree) while the game stays in it; "
                "the strategy beyond");
    // default_limit only chooses the help text here and is not stored: common.limit stays 0 when
    // the option is absent, and each command puts in its own default. With 20 the help ends in
    // "(default: 20)"; with 0 it speaks of optimal's suggestions instead.
    line.option("--limit", common.limit,
                default_limit > 0 ? fmt::format("most guesses per game (default: {})", default_limit)
                                  : std::string("most guesses per game, for optimal's suggestions (default: none)"));
}

// rules_text already ends its last line, so the "\n" after it makes an empty line before the
// examples. The first "\n" has to be a std::string, as two character pointers cannot be added.
// examples must not be null.
std::string command_footer(const char* examples) { return std::string("\n") + rules_text + "\n" + examples; }

}  // namespace vorel::app
