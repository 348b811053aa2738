// `vorel play`: the user breaks the code. The program holds a secret and
// answers each guess; between guesses the user may ask the engine for a hint,
// page through the candidates or look at their statistics.
#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "commands.h"
#include "interrupt.h"
#include "progress.h"

namespace vorel::app {
namespace {

constexpr int32_t kPlayLimit = 100;
constexpr int32_t kPageSize = 10;

const char* const kHelp =
    "Type a code to guess it (letters or digits, one per position), or:\n"
    "  hint         the engine's proposal\n"
    "  list         the next page of candidates ('list back' for the previous one)\n"
    "  stats        which colours are still possible where\n"
    "  help, quit\n";

// Paging through the candidates in increasing code order. In list mode a
// page is picked by list position (the list runs from the highest code
// down); in bitset mode each code is reached from the one before by the
// engine's navigation, which wraps round at either end.
class CandidatePager {
public:
    void reset() {
        first_ = last_ = -1;
        rank_ = -1;
    }

    // The page after (forward) or before the one shown last, and the rank of
    // its first code when known.
    std::vector<int32_t> turn(EngineClient& engine, bool forward) {
        const int32_t count = engine.report().count;
        const int32_t size = std::min(count, kPageSize);
        if (size == 0) return {};
        if (engine.list_mode()) return pick_page(engine, forward, count, size);
        std::vector<int32_t> page;
        // Up from the highest code is the lowest candidate, down from code 0 the highest.
        int32_t code = forward ? (last_ >= 0 ? last_ : engine.shape().code_space() - 1) : (first_ >= 0 ? first_ : 0);
        int32_t reached_first = -1;
        for (int32_t i = 0; i < size; ++i) {
            page.push_back(code = engine.next_candidate(code, forward ? Direction::up : Direction::down));
            if (i == 0) reached_first = code;
        }
        // `code` is now the last one reached.
        first_ = forward ? reached_first : code;
        last_ = forward ? code : reached_first;
        if (!forward) std::reverse(page.begin(), page.end());
        return page;
    }

    int32_t rank() const { return rank_; }

private:
    std::vector<int32_t> pick_page(EngineClient& engine, bool forward, int32_t count, int32_t size) {
        if (rank_ < 0)
            rank_ = forward ? 0 : ((count - 1) / kPageSize) * kPageSize;
        else
            rank_ = forward ? (rank_ + kPageSize < count ? rank_ + kPageSize : 0)
                            : (rank_ > 0 ? rank_ - kPageSize : ((count - 1) / kPageSize) * kPageSize);
        std::vector<int32_t> page;
        for (int32_t r = rank_; r < rank_ + size && r < count; ++r) page.push_back(engine.pick(count - 1 - r));
        return page;
    }

    int32_t first_ = -1;
    int32_t last_ = -1;
    int32_t rank_ = -1;  // list mode: rank of the first code shown, 0 = lowest
};

void print_stats(const Report& report, const GameShape& shape, const CodeFormat& format, bool bounds_known) {
    const auto symbol = [&](int32_t colour) { return std::string(1, colour_symbol(format.style, colour)); };
    fmt::print("{} candidates\n", report.count);
    for (int32_t p = 0; p < shape.positions; ++p) {
        std::string possible;
        for (int32_t c = 0; c < shape.colours; ++c)
            if (report.cells[static_cast<size_t>(p)][static_cast<size_t>(c)] > 0) possible += symbol(c);
        const int32_t fixed = report.fixed_colour[static_cast<size_t>(p)];
        const bool is_fixed = report.count > 0 && fixed != shape.colours;
        fmt::print("position {}: {}{}\n", p + 1, possible, is_fixed ? fmt::format("  (fixed: {})", symbol(fixed)) : "");
    }
    if (!bounds_known) {
        fmt::print("colour counts are tracked with --track-bounds\n");
        return;
    }
    std::string mins, maxs;
    for (int32_t c = 0; c < shape.colours; ++c) {
        mins += fmt::format(" {}={}", symbol(c), report.colour_min[static_cast<size_t>(c)]);
        maxs += fmt::format(" {}={}", symbol(c), report.colour_max[static_cast<size_t>(c)]);
    }
    fmt::print("at least:{}\nat most: {}\n", mins, maxs);
}

}  // namespace

int run_play(const PlayOptions& options) {
    const Prepared prepared = prepare(options.common, kPlayLimit);
    const GameShape& shape = prepared.session.shape;
    const uint32_t seed = options.common.seed ? static_cast<uint32_t>(*options.common.seed) : fresh_seed();
    int32_t secret = 0;
    if (options.secret) {
        secret = secret_from_text(shape, *options.secret);
    } else {
        std::mt19937 draw(seed);
        std::uniform_int_distribution<int32_t> any_code(0, shape.code_space() - 1);
        do secret = any_code(draw);
        while (!is_admissible(shape, secret));
    }

    EngineClient engine;
    engine.set_tick(throw_if_interrupted);
    engine.set_randomize(options.common.randomize);
    engine.seed(static_cast<int32_t>(seed));
    GameSession session(engine, prepared.session);
    session.start();
    CandidatePager pager;
    const bool terminal = is_terminal(0);

    fmt::print("Game: {}; {} possible codes. I hold a secret (seed {}). Type 'help' for commands.\n",
               game_title(shape), session.report().count, seed);
    for (;;) {
        if (terminal) fmt::print("guess {}> ", session.turns().size() + 1);
        std::fflush(stdout);
        const auto line = read_line();
        if (!line || *line == "quit") {
            fmt::print("The secret was {}.\n", format_code(shape, secret, prepared.format));
            return kExitOk;
        }
        if (line->empty()) continue;
        if (*line == "help") {
            fmt::print("{}", kHelp);
        } else if (*line == "hint") {
            const Proposal hint = session.propose(prepared.strategy);
            fmt::print("hint: {}\n", format_code(shape, hint.code, prepared.format));
        } else if (*line == "list" || *line == "list back") {
            const auto page = pager.turn(engine, *line == "list");
            std::string codes;
            for (const int32_t code : page) codes += fmt::format(" {}", format_code(shape, code, prepared.format));
            const std::string where =
                engine.list_mode() && !page.empty()
                    ? fmt::format(" ({}-{})", pager.rank() + 1, pager.rank() + static_cast<int32_t>(page.size()))
                    : "";
            fmt::print("{} candidates{}:{}\n", session.report().count, where, codes);
        } else if (*line == "stats") {
            const bool bounds_known = prepared.session.flags.track_colour_bounds || session.turns().empty();
            print_stats(session.report(), shape, prepared.format, bounds_known);
        } else {
            const Parsed<int32_t> guess = parse_code(shape, *line);
            if (!guess.value) {
                if (!terminal) throw BadInput(guess.error);
                fmt::print("{}\n", guess.error);
                continue;
            }
            const Answer answer = score(shape, *guess.value, secret);
            const Report& report = session.play(Turn{*guess.value, answer});
            pager.reset();
            fmt::print("{:>3}  {}  {:<18} {:>9} left\n", session.turns().size(),
                       format_code(shape, *guess.value, prepared.format), format_answer(answer), report.count);
            if (answer == winning_answer(shape)) {
                fmt::print("Solved in {}.\n", guesses_text(static_cast<int64_t>(session.turns().size())));
                return kExitOk;
            }
            if (static_cast<int32_t>(session.turns().size()) >= prepared.limit) {
                fmt::print("No more guesses. The secret was {}.\n", format_code(shape, secret, prepared.format));
                return kExitOk;
            }
        }
    }
}

}  // namespace vorel::app
