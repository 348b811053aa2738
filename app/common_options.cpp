#include "common_options.h"

#include <fmt/format.h>

#include "strategy.h"

namespace vorel::app {

const char* const rules_text =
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

const char* const strategies_text =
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
    "  optimal            the fewest guesses in total (within --limit), by\n"
    "                     exhaustive search\n";

void define_common_options(CommandLine& line, CommonOptions& common, int32_t default_limit) {
    line.option_with_default("-n,--positions", common.shape.positions, "positions in a code, 1 to 8");
    line.option_with_default("-q,--colours,--colors", common.shape.colours, "colours, 1 to 20");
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
    line.option("--seed", common.seed, "seed for every random draw, to replay a run (default: a fresh one)");
    if (default_limit > 0)
        line.option("--limit", common.limit, fmt::format("most guesses per game (default: {})", default_limit));
}

std::string command_footer(const char* examples) { return std::string("\n") + rules_text + "\n" + examples; }

}  // namespace vorel::app
