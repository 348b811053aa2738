/*
 * Translates the front end's game shapes, histories and limits into the strategy library's terms,
 * and its guesses and reports back into proposals, oracles and evaluation totals. During a game an
 * advisor filters the candidates by the history and asks a library chooser; the evaluation of
 * whole games goes to the library's driver instead. The library's long searches watch an atomic
 * flag, so a short-lived thread carries a stop request from the signal flag to them. A missing
 * guess, a limit that nothing fits or an unusable state file ends as an exception.
 */
#include "library_strategies.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "code_text.h"
#include "command_errors.h"
#include "file_output.h"
#include "interrupt.h"
#include "terminal.h"

namespace vorel::app {
namespace {

// Raises `stop` when Ctrl-C is pressed while it lives: the library's long
// searches look at a flag of their own, not at the front end's signal.
class InterruptRelay {
public:
    // The thread keeps a reference to `stop`, so the flag must be declared before the relay and
    // outlive it. It polls every 50 ms and ends after raising the flag once.
    explicit InterruptRelay(std::atomic<bool>& stop)
        : watcher_([this, &stop] {
              while (watching_.load()) {
                  if (interrupt_requested()) {
                      stop.store(true);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    InterruptRelay(const InterruptRelay&) = delete;
    InterruptRelay& operator=(const InterruptRelay&) = delete;
    // Joining may take up to one 50 ms sleep, but afterwards nothing touches `stop` any more.
    ~InterruptRelay() {
        watching_.store(false);
        watcher_.join();
    }

private:
    // Declared before the thread: members are initialised in this order, and the thread reads the
    // flag as soon as it starts.
    std::atomic<bool> watching_{true};
    std::thread watcher_;
};

// The order here is the order of the names in help texts; a strategy left out is not listed there.
constexpr std::array<LibraryStrategy, 5> every_library_strategy = {
    LibraryStrategy::most_parts, LibraryStrategy::entropy, LibraryStrategy::expected_size, LibraryStrategy::optimal,
    LibraryStrategy::deep};

strategy_library::GameShape library_shape(const GameShape& shape) {
    return {shape.positions, shape.colours, shape.max_repeat};
}

std::vector<strategy_library::Step> library_history(const std::vector<Turn>& history) {
    std::vector<strategy_library::Step> steps;
    steps.reserve(history.size());
    // The library takes an answer as a pair, exact hits first and then colour hits; swapping them
    // would filter for other codes.
    for (const Turn& turn : history) steps.push_back({turn.guess, {turn.answer.exact_hits, turn.answer.colour_hits()}});
    return steps;
}

}  // namespace

std::optional<LibraryStrategy> parse_library_strategy(std::string_view text) {
    return strategy_library::parse_strategy(text);
}

std::string library_strategy_name(LibraryStrategy strategy) {
    return std::string(strategy_library::strategy_name(strategy));
}

std::string library_strategy_names() {
    std::string names;
    for (const LibraryStrategy strategy : every_library_strategy)
        names += (names.empty() ? "" : ", ") + library_strategy_name(strategy);
    return names;
}

std::string library_game_problem(const GameShape& shape, LibraryStrategy strategy) {
    if (shape.code_space() > strategy_library::max_library_code_space)
        return fmt::format("{} plays games of at most {} codes (colours^positions); this one has {}",
                           library_strategy_name(strategy), grouped(strategy_library::max_library_code_space),
                           grouped(shape.code_space()));
    return {};
}

// chooser_ is built from game_, so game_ must stay declared before it. It takes the parameter
// guess_limit because the member guess_limit_ is declared later and has no value yet at that
// point.
LibraryAdvisor::LibraryAdvisor(const GameShape& shape, LibraryStrategy strategy, int32_t guess_limit)
    : strategy_(strategy),
      game_(library_shape(shape)),
      chooser_(game_, strategy, guess_limit),
      guess_limit_(guess_limit) {}

// Starts from every admissible code and narrows the list turn by turn, with nothing kept between
// calls. An empty history gives all the codes, and answers that contradict each other give an
// empty list.
std::vector<int32_t> LibraryAdvisor::candidates(const std::vector<Turn>& history) const {
    std::vector<int32_t> left = game_.admissible_codes();
    for (const Turn& turn : history)
        left = game_.filter(left, turn.guess, {turn.answer.exact_hits, turn.answer.colour_hits()});
    return left;
}

void LibraryAdvisor::settle_opening() {
    // Optimal has no heuristic opening to search, so it leaves here on every call without setting
    // the flag.
    if (opening_settled_ || strategy_ == LibraryStrategy::optimal) return;
    // deep opens large games with entropy's opening; its own search stays its own.
    const LibraryStrategy rule = strategy_ == LibraryStrategy::deep ? LibraryStrategy::entropy : strategy_;
    if (!strategy_library::opening_shipped(game_, rule)) {
        std::atomic<bool> stop{false};
        strategy_library::RunOptions run;
        run.threads = 0;
        run.stop = &stop;
        {
            const InterruptRelay relay(stop);
            strategy_library::opening_guess(game_, rule, run);
        }
        // The search may have been cut short, so its end alone proves nothing. Throwing here
        // leaves opening_settled_ false, and a later call would search again.
        throw_if_interrupted();
    }
    opening_settled_ = true;
}

int32_t LibraryAdvisor::choose(const std::vector<Turn>& history, std::span<const int32_t> candidates) {
    if (history.empty()) settle_opening();
    // Declared at function level because the span `candidates` may point into it until the last
    // chooser call below.
    std::vector<int32_t> worked_out;
    if (candidates.empty()) {
        worked_out = this->candidates(history);
        candidates = worked_out;
    }
    const std::vector<strategy_library::Step> steps = library_history(history);
    int32_t guess = chooser_.choose(candidates, steps);
    // Overwritten on every call, so beyond_limit() speaks of the latest guess only.
    beyond_limit_ = guess == strategy_library::no_guess_within_limit;
    if (beyond_limit_) {
        if (history.empty())
            throw UsageError(
                fmt::format("no strategy finds every secret of this game within {} guesses", guess_limit_));
        // Built once and kept for the rest of the game. The capped chooser is still asked first on
        // each later turn.
        if (!uncapped_) uncapped_ = std::make_unique<strategy_library::Chooser>(game_, strategy_);
        guess = uncapped_->choose(candidates, steps);
    }
    // The limit's own marker has been dealt with above, so a negative value here means that the
    // chooser has no code to offer.
    if (guess < 0)
        throw EngineError(
            fmt::format("{} made no guess for {} candidates", library_strategy_name(strategy_), candidates.size()));
    return guess;
}

Proposal propose_library_guess(LibraryAdvisor& advisor, const std::vector<Turn>& turns) {
    const std::vector<int32_t> left = advisor.candidates(turns);
    if (left.empty()) throw EngineError("no candidate is left to propose");
    // A single candidate needs no search. The advisor is not asked, so its beyond_limit() still
    // tells of an earlier guess.
    if (left.size() == 1) return {left.front(), -1, "the last candidate"};
    const int32_t guess = advisor.choose(turns, left);
    if (!advisor.beyond_limit()) return {guess, -1, library_strategy_name(advisor.strategy())};
    // With a limit of 7 and 5 turns played, 2 guesses are left. A game that runs past its limit
    // would give a negative number, which is shown as 0.
    const int32_t guesses_left = std::max(advisor.guess_limit() - static_cast<int32_t>(turns.size()), 0);
    return {guess, -1,
            fmt::format("{} without the limit: no strategy finds every candidate within the {} left",
                        library_strategy_name(advisor.strategy()), guesses_text(guesses_left))};
}

AutoAdvisor::AutoAdvisor(const GameShape& shape) {
    if (shape.code_space() > strategy_library::max_library_code_space) return;
    game_ = std::make_unique<strategy_library::Game>(library_shape(shape));
    chooser_ = std::make_unique<strategy_library::AutoChooser>(*game_);
    // Nothing to offer: the game's tables need not be kept.
    if (!chooser_->plays_any()) {
        // The chooser goes first, as it was made from the game. An empty chooser_ is also what
        // makes propose return nothing.
        chooser_.reset();
        game_.reset();
    }
}

AutoAdvisor::~AutoAdvisor() = default;

std::optional<Proposal> AutoAdvisor::propose(const std::vector<Turn>& turns) {
    if (!chooser_) return std::nullopt;
    const std::vector<strategy_library::Step> steps = library_history(turns);
    try {
        const auto chosen = chooser_->choose(steps);
        if (!chosen) return std::nullopt;
        return Proposal{chosen->guess, -1, std::string(chosen->source)};
    } catch (const std::invalid_argument&) {
        throw EngineError("no candidate is left to propose");
    }
}

Oracle library_oracle(const GameShape& shape, LibraryStrategy strategy, int32_t guess_limit) {
    // Shared, so that copies of the oracle use one advisor, with its tables and its settled
    // opening, for the whole walk.
    auto advisor = std::make_shared<LibraryAdvisor>(shape, strategy, guess_limit);
    return [advisor](const NodeView& node) {
        // Only a complete node's secrets can stand for the candidates. Otherwise the advisor works
        // them out from the history, so that the guess does not depend on which secrets the node
        // holds.
        if (node.complete) return advisor->choose(node.history, node.secrets);
        return advisor->choose(node.history);
    };
}

namespace {

// The optimal search's progress on a terminal: the first guesses settled,
// the best total so far and a rough time left (the later guesses usually
// settle faster, as the best total prunes them).
std::function<void(int64_t, int64_t, int64_t)> optimal_progress() {
    if (!stderr_takes_redraws()) return {};
    const auto started = std::chrono::steady_clock::now();
    return [started](int64_t settled, int64_t guesses, int64_t best) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // A huge total means that no strategy has been completed yet, so it is not printed as a
        // figure.
        const std::string best_text = best < INT64_MAX / 8 ? grouped(best) : std::string("none yet");
        const std::string left =
            settled > 0 ? fmt::format("at most about {:.0f} s left",
                                      elapsed * static_cast<double>(guesses - settled) / static_cast<double>(settled))
                        : std::string("time left not known yet");
        // The carriage return redraws the same line, and the blanks at the end cover what a
        // slightly longer text left behind.
        std::fputs(fmt::format("\roptimal: {} of {} first guesses settled, best total {}, {:.0f} s, {}   ",
                               grouped(settled), grouped(guesses), best_text, elapsed, left)
                       .c_str(),
                   stderr);
        std::fflush(stderr);
    };
}

}  // namespace

// The bytes of an earlier state file, or empty when there is none yet.
std::string read_state(const std::string& name) {
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return {};
    if (!std::filesystem::is_regular_file(name, error))
        throw UsageError(fmt::format("--state {}: not a regular file", quoted_input(name)));
    std::ifstream in(name, std::ios::binary);
    std::string bytes;
    char block[1 << 16];
    while (in) {
        in.read(block, sizeof block);
        // The last read usually comes up short and fails the stream, yet gcount still tells what
        // arrived, so the append comes before the loop's test. A file of 70000 bytes is taken as
        // 65536 and then 4464.
        bytes.append(block, static_cast<size_t>(in.gcount()));
    }
    // Only the end of the file is a good way out. A file that did not open skips the loop and is
    // caught here too.
    if (!in.eof()) throw UsageError(fmt::format("--state {}: cannot be read", quoted_input(name)));
    return bytes;
}

EvaluationResult evaluate_with_library(const GameShape& shape, LibraryStrategy strategy, int32_t limit, int32_t jobs,
                                       const std::function<void(int64_t)>& on_done, bool show_progress,
                                       const std::optional<std::string>& state_file) {
    const strategy_library::Game game(library_shape(shape));
    strategy_library::RunOptions run;
    run.threads = jobs;
    std::atomic<bool> stop{false};
    if (strategy == LibraryStrategy::optimal) {
        run.guess_limit = limit;
        run.stop = &stop;
        if (show_progress) run.on_progress = optimal_progress();
    }
    std::string save_problem;
    if (state_file && strategy == LibraryStrategy::optimal) {
        run.resume_state = read_state(*state_file);
        // Called from the library's threads: a failed write is told once, not thrown.
        run.save_state = [&save_problem, name = *state_file](const std::string& bytes) {
            try {
                write_file_safely(name, bytes);
            } catch (const std::exception& e) {
                if (save_problem.empty()) {
                    save_problem = e.what();
                    fmt::print(stderr, "optimal: the state was not saved: {}\n", save_problem);
                }
            }
        };
    }
    strategy_library::StrategyReport report;
    // Used by the heuristics only, which poll the front end's signal directly and need no relay.
    // Optimal never calls on_done.
    const strategy_library::RunWatch watch{interrupt_requested, on_done};
    if (strategy == LibraryStrategy::optimal) {
        // The search looks at a flag of its own; Ctrl-C raises the front end's.
        {
            const InterruptRelay relay(stop);
            report = strategy_library::evaluate_strategy(game, strategy, run);
        }
        // Leaves the line that the progress text kept redrawing, so that later messages start on a
        // fresh one.
        if (run.on_progress) std::fputs("\n", stderr);
    } else {
        report = strategy_library::evaluate_strategy(game, strategy, game.admissible_codes(), {}, run, watch);
    }
    if (!report.state_problem.empty())
        throw UsageError(fmt::format("--state {}: {}", quoted_input(*state_file), report.state_problem));
    if (!report.within_limit)
        throw UsageError(fmt::format("no strategy finds every secret of this game within {} guesses", limit));
    // The flag alone is not enough: a stop that arrives once the proof is complete leaves
    // `finished` true, and the optimal figures are kept.
    const bool search_stopped = strategy == LibraryStrategy::optimal && !report.finished && stop.load();
    if (search_stopped) {
        // Printed before the report is replaced below, which would lose the proven bounds.
        if (report.proven_upper > 0)
            fmt::print(stderr, "optimal: interrupted; the least total is at least {} and at most {}\n",
                       grouped(report.proven_lower), grouped(report.proven_upper));
        // A strategy that is played to the end bounds the optimum from above.
        strategy_library::RunOptions bound_run;
        // Only the thread count is set: the stop flag is already raised and would end this run as
        // well. No limit is given either; the loop below applies it.
        bound_run.threads = jobs;
        report = strategy_library::evaluate_strategy(game, LibraryStrategy::expected_size, bound_run);
        fmt::print(stderr,
                   "optimal: interrupted before the proof; the figures are those of expected-size, "
                   "an upper bound on the optimum\n");
    }
    if (!report.finished && !report.stopped)
        throw EngineError(fmt::format("{} did not finish the game", library_strategy_name(strategy)));
    const bool stopped = search_stopped || report.stopped;
    // The total counts all admissible codes even when a run was stopped, so the secrets never
    // reached appear neither as solved nor as unsolved.
    EvaluationResult result{{}, {}, static_cast<int64_t>(game.admissible_codes().size())};
    // The index is the number of guesses, so entry 0 is passed over. With a limit of 5, 40 secrets
    // at index 5 count as solved and 3 at index 6 as unsolved.
    for (size_t guesses = 1; guesses < report.secrets_by_guesses.size(); ++guesses) {
        const int64_t secrets = report.secrets_by_guesses[guesses];
        if (secrets == 0) continue;
        if (static_cast<int32_t>(guesses) <= limit)
            result.totals.count_solved(static_cast<int32_t>(guesses), secrets);
        else
            result.totals.unsolved += secrets;
    }
    result.totals.interrupted = stopped;
    return result;
}

}  // namespace vorel::app
