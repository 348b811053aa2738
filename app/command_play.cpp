// `vorel play`: the user breaks the code. The program holds a secret and
// answers each guess; between guesses the user may ask the engine for a hint,
// page through the candidates or look at their statistics.
#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "command_errors.h"
#include "command_setup.h"
#include "console_input.h"
#include "terminal.h"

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

// One game of `play`: each typed line goes to its handler until the code is
// broken, the guesses run out or the user quits.
class PlayCommand {
public:
    explicit PlayCommand(const PlayOptions& options)
        : game_(options.common, kPlayLimit),
          secret_(options.secret ? secret_from_text(shape(), *options.secret)
                                 : draw_secret(shape(), game_.prepared.seed)) {}

    int run() {
        game_.session.start();
        fmt::print("Game: {}; {} possible codes. I hold a secret (seed {}). Type 'help' for commands.\n",
                   game_title(shape()), game_.session.report().count, game_.prepared.seed);
        for (;;) {
            if (terminal_) fmt::print("guess {}> ", game_.session.turns().size() + 1);
            std::fflush(stdout);
            const auto line = read_line();
            if (!line || *line == "quit") {
                fmt::print("The secret was {}.\n", code_text(secret_));
                return kExitOk;
            }
            if (!line->empty() && handle(*line) == Outcome::over) return kExitOk;
        }
    }

private:
    enum class Outcome { go_on, over };

    Outcome handle(const std::string& line) {
        if (line == "help")
            fmt::print("{}", kHelp);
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

    void show_hint() {
        const Proposal hint = game_.session.propose(game_.prepared.strategy);
        fmt::print("hint: {}\n", code_text(hint.code));
    }

    void show_page(bool forward) {
        const auto page = pager_.turn(game_.engine, forward);
        std::string codes;
        for (const int32_t code : page) codes += fmt::format(" {}", code_text(code));
        const std::string where =
            game_.engine.list_mode() && !page.empty()
                ? fmt::format(" ({}-{})", pager_.rank() + 1, pager_.rank() + static_cast<int32_t>(page.size()))
                : "";
        fmt::print("{} candidates{}:{}\n", game_.session.report().count, where, codes);
    }

    void show_stats() {
        // The bounds are known at the start, and later only when the filter tracks them.
        const bool bounds_known = game_.prepared.session.flags.track_colour_bounds || game_.session.turns().empty();
        print_stats(game_.session.report(), shape(), game_.prepared.format, bounds_known);
    }

    Outcome guess(const std::string& line) {
        const Parsed<int32_t> guess = parse_code(shape(), line);
        if (!guess.value) {
            if (!terminal_) throw BadInput(guess.error);
            fmt::print("{}\n", guess.error);
            return Outcome::go_on;
        }
        const Answer answer = score(shape(), *guess.value, secret_);
        const Report& report = game_.session.play(Turn{*guess.value, answer});
        pager_.reset();
        const size_t guesses = game_.session.turns().size();
        fmt::print("{:>3}  {}  {:<18} {:>9} left\n", guesses, code_text(*guess.value), format_answer(answer),
                   report.count);
        if (answer == winning_answer(shape())) {
            fmt::print("Solved in {}.\n", guesses_text(static_cast<int64_t>(guesses)));
            return Outcome::over;
        }
        if (static_cast<int32_t>(guesses) >= game_.prepared.limit) {
            fmt::print("No more guesses. The secret was {}.\n", code_text(secret_));
            return Outcome::over;
        }
        return Outcome::go_on;
    }

    const GameShape& shape() const { return game_.prepared.session.shape; }
    std::string code_text(int32_t code) const { return format_code(shape(), code, game_.prepared.format); }

    CommandGame game_;
    int32_t secret_;
    CandidatePager pager_;
    bool terminal_ = is_terminal(0);
};

}  // namespace

int run_play(const PlayOptions& options) { return PlayCommand(options).run(); }

}  // namespace vorel::app
