/*
 * Turns the common options into settings a command can run with, and sets up the engine for
 * commands that play a single game. prepare() first checks the options, throwing UsageError at the
 * first problem, and only then fills in the result. The one seed it settles on serves both the
 * drawn secret and the engine's randomness, so giving it again repeats the run. CommandGame calls
 * prepare() before its engine and session are built.
 */
#include "command_setup.h"

#include <random>

#include <fmt/format.h>

#include "command_errors.h"
#include "guess_tree.h"
#include "interrupt.h"
#include "library_strategies.h"
#include "terminal.h"

namespace vorel::app {
namespace {

uint32_t fresh_seed() { return std::random_device{}() & VOREL_RANDOM_SEED_MASK; }

}  // namespace

Prepared prepare(const CommonOptions& options, int32_t default_limit) {
    GameShape shape = options.shape;
    // With no repeat limit given, a colour may fill every position: 4 positions allow 4 repeats.
    // This has to precede the shape check, which looks at the completed shape.
    if (!options.repeat_given) shape.max_repeat = shape.positions;
    if (const std::string problem = shape.problem(); !problem.empty()) throw UsageError(problem);
    const auto strategy = parse_strategy(options.strategy);
    if (!strategy)
        throw UsageError(
            fmt::format("unknown strategy {} (known: {})", quoted_input(options.strategy), strategy_names()));
    if (strategy->library)
        if (const std::string problem = library_game_problem(shape, *strategy->library); !problem.empty())
            throw UsageError(problem);
    if (options.build != "code" && options.build != "subset")
        throw UsageError(fmt::format("unknown build method {} (code or subset)", quoted_input(options.build)));
    if (options.digits && shape.colours > 10) throw UsageError("digits can show at most 10 colours");
    // 0 passes the check because it stands for "not given"; the default limit replaces it below.
    if (options.limit < 0 || options.limit > 1000) throw UsageError("the guess limit must be 1 to 1000");
    const std::optional<ColourMode> colour = parse_colour_mode(options.colour);
    if (!colour)
        throw UsageError(fmt::format("--color takes auto, always or never, not {}", quoted_input(options.colour)));

    Prepared prepared;
    prepared.session.shape = shape;
    prepared.session.flags = SetupFlags{options.build == "subset", options.track_colour_bounds};
    prepared.strategy = *strategy;
    prepared.format.style = options.digits ? PegStyle::digits : PegStyle::letters;
    prepared.format.colours = stdout_colour_depth(*colour);
    prepared.limit = options.limit > 0 ? options.limit : default_limit;
    prepared.session.guess_limit = prepared.limit;
    prepared.seed = options.seed ? static_cast<uint32_t>(*options.seed) : fresh_seed();
    // Read last, when the shape it is read against has been checked.
    if (options.tree_file) prepared.session.tree = read_guess_tree(shape, *options.tree_file);
    return prepared;
}

int32_t secret_from_text(const GameShape& shape, const std::string& text) {
    const Parsed<int32_t> code = parse_code(shape, text);
    if (!code.value) throw UsageError("secret: " + code.error);
    if (!is_admissible(shape, *code.value))
        throw UsageError(
            fmt::format("secret {} repeats a colour more than {} times", quoted_input(text), shape.max_repeat));
    return *code.value;
}

// Codes that break the repeat rule are thrown away and drawn again, not adjusted, which keeps all
// admissible codes equally likely.
int32_t draw_secret(const GameShape& shape, uint32_t seed) {
    std::mt19937 draw(seed);
    std::uniform_int_distribution<int32_t> any_code(0, shape.code_space() - 1);
    int32_t secret = 0;
    do secret = any_code(draw);
    while (!is_admissible(shape, secret));
    return secret;
}

// Members are built in declaration order: the session needs both the engine and the prepared
// options. The engine keeps a pointer to progress, which is declared before it and therefore
// destroyed after it; keep that order.
CommandGame::CommandGame(const CommonOptions& options, int32_t default_limit)
    : prepared(prepare(options, default_limit)), session(engine, prepared.session) {
    install_interrupt_handler();
    engine.set_tick(throw_if_interrupted);
    engine.set_search_observer(&progress);
    engine.set_randomize(options.randomize);
    engine.seed(static_cast<int32_t>(prepared.seed));
}

}  // namespace vorel::app
