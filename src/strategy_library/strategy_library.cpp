// The public face of the strategy library (vorel/strategy_library.hpp).
#include "vorel/strategy_library.hpp"

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "strategy_library/best_opening.h"
#include "strategy_library/deep_search.h"
#include "strategy_library/game_codes.h"
#include "strategy_library/heuristic_choice.h"
#include "strategy_library/opening_cache.h"
#include "strategy_library/optimal_choice.h"
#include "strategy_library/optimal_driver.h"
#include "strategy_library/optimal_ranks.h"
#include "strategy_library/optimal_search.h"
#include "strategy_library/optimal_state.h"
#include "strategy_library/partition_scores.h"
#include "strategy_library/shipped_openings.h"
#include "strategy_library/shipped_optimal.h"
#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library {

namespace detail {

// What a Game owns and its choosers and walks borrow by reference. The methods work on ranks,
// places in the ascending list of admissible codes, while the public functions take and return
// codes.
class GameData {
public:
    explicit GameData(GameShape s)
        : shape(s), codes(s.positions, s.colours, s.max_repeat), weights(static_cast<int32_t>(codes.codes().size())) {}
    GameShape shape;
    // Must stay declared before weights: members are initialised in this order, and the size of
    // the weights table is read from the finished codes.
    GameCodes codes;
    PartWeights weights;
    OpeningCache openings;

    // A new game: the whole admissible set and no guess yet, where a
    // heuristic plays its opening.
    bool is_start(std::span<const int32_t> set, std::span<const int32_t> guessed) const {
        // Comparing sizes is enough because the set comes from distinct admissible codes: only the
        // full set can have as many.
        return guessed.empty() && set.size() == codes.codes().size();
    }
    // A negative rank means no opening was settled; callers that pass a control then ask it, or
    // simply give up.
    int32_t opening_rank(Strategy strategy, int32_t threads, const WalkControl* control = nullptr) const {
        return openings.rank(codes, weights, strategy, threads, control);
    }

    // Ranks of ascending admissible codes; false for anything else.
    bool ranks_of(std::span<const int32_t> candidates, std::vector<int32_t>& ranks) const {
        ranks.clear();
        int32_t previous = -1;
        for (const int32_t code : candidates) {
            // Starting from -1, the first test refuses negative codes, disorder and duplicates
            // alike: {5, 5} fails at the second 5. The range test has to come before rank_of is
            // asked. On a refusal, ranks holds only the codes before the bad one.
            if (code <= previous || code >= codes.code_space() || codes.rank_of(code) < 0) return false;
            ranks.push_back(codes.rank_of(code));
            previous = code;
        }
        return true;
    }
};

// The working state behind one chooser. It keeps a reference to the GameData, which must outlive
// it, and choosing writes to its scratch, so each thread needs its own instance.
class ChooserData {
public:
    ChooserData(const GameData& g, Strategy s, const WalkControl* control = nullptr, int32_t threads = 1,
                int32_t guess_limit = 0)
        : game(g), strategy(s) {
        // Set for this strategy alone, so code that dereferences optimal must test the strategy
        // first; the same goes for deep below. The guess limit has no effect on the other
        // strategies.
        if (s == Strategy::optimal) optimal = std::make_unique<OptimalChoice>(g.codes, guess_limit);
        DeepSettings settings;
        settings.threads = threads;
        if (s == Strategy::deep) deep = std::make_unique<DeepSearch>(g.codes, g.weights, g.openings, control, settings);
    }
    const GameData& game;
    Strategy strategy;
    NodeScratch scratch;
    std::unique_ptr<OptimalChoice> optimal;
    std::unique_ptr<DeepSearch> deep;
    std::vector<int32_t> ranks;

    // The chosen guess's rank for ranks (ascending, not empty).
    int32_t choose_rank(std::span<const int32_t> set, std::span<const int32_t> guessed) {
        // The searches are handed every position, the start included; the opening shortcut below
        // is for the plain heuristics.
        if (strategy == Strategy::optimal) return optimal->choose(set, guessed);
        if (strategy == Strategy::deep) return deep->choose(set, guessed);
        // One thread: a Chooser starts none of its own (evaluate_strategy
        // settles the opening on its workers before it walks).
        if (game.is_start(set, guessed)) return game.opening_rank(strategy, 1);
        return choose_heuristic(game.codes, game.weights, strategy, set, guessed, scratch).rank;
    }
};

const GameCodes& game_codes(const Game& game) { return game.data().codes; }

}  // namespace detail

namespace {

// The order must follow the values of Strategy: strategy_name indexes this array by the value and
// parse_strategy casts the index back.
constexpr std::string_view names[] = {"most-parts", "entropy", "expected-size", "optimal", "deep"};

void check_shape(const GameShape& s) {
    if (s.positions < 1 || s.positions > 8) throw std::invalid_argument("positions must be 1 to 8");
    if (s.colours < 1 || s.colours > 20) throw std::invalid_argument("colours must be 1 to 20");
    if (s.max_repeat < 1) throw std::invalid_argument("max_repeat must be at least 1");
    int64_t space = 1;
    // The range checks above keep this product within 20^8 = 25,600,000,000, which overflows 32
    // bits but not 64, so it can be completed before it is compared.
    for (int32_t p = 0; p < s.positions; ++p) space *= s.colours;
    if (space > max_library_code_space)
        throw std::invalid_argument("the game has more than " + std::to_string(max_library_code_space) + " codes");
}

// A colour cannot appear more often than there are positions, so a larger max_repeat describes the
// same game. Lowering it, say from 9 to 4 with 4 positions, gives equal games one shape, which the
// lookups of shipped data rely on.
GameShape normalised(GameShape s) {
    check_shape(s);
    if (s.max_repeat > s.positions) s.max_repeat = s.positions;
    return s;
}

// Beyond this many workers a whole-game run gains nothing (the work is
// shared out by the parts below one guess, 45 at most).
constexpr int32_t most_workers = 64;

// Zero or a negative number asks for as many workers as the hardware runs at once. The standard
// lets hardware_concurrency return 0 when it cannot tell, and one worker is used then. A request
// for 128 comes back as 64.
int32_t worker_count(int32_t threads) {
    if (threads <= 0) {
        const unsigned hardware = std::thread::hardware_concurrency();
        threads = hardware > 0 ? static_cast<int32_t>(hardware) : 1;
    }
    return threads < most_workers ? threads : most_workers;
}

// The guesses of a history, or false when one is no code of the game.
bool history_codes(const detail::GameData& data, std::span<const Step> history, std::vector<int32_t>& codes) {
    codes.clear();
    for (const Step& step : history) {
        // Only the range is tested, so a past guess may be a code that max_repeat keeps out of the
        // admissible set. The answers are not looked at here.
        if (step.guess < 0 || step.guess >= data.codes.code_space()) return false;
        codes.push_back(step.guess);
    }
    return true;
}

// The heuristic whose opening a strategy takes on large games.
Strategy opening_rule(Strategy strategy) { return strategy == Strategy::deep ? Strategy::entropy : strategy; }

void fill_report(const detail::WalkTotals& totals, StrategyReport& report) {
    report.secrets = totals.secrets;
    report.total_guesses = totals.total_guesses;
    report.worst_case = totals.worst_case;
    report.secrets_by_guesses = totals.secrets_by_guesses;
    // Keeps the list from being empty, even for a run stopped before any secret was settled.
    if (report.secrets_by_guesses.empty()) report.secrets_by_guesses.push_back(0);
}

}  // namespace

std::string_view strategy_name(Strategy strategy) {
    // A value outside the enumeration gives an empty name; a negative one turns into a huge index
    // here, so the single comparison covers both ends.
    const auto i = static_cast<size_t>(strategy);
    return i < std::size(names) ? names[i] : std::string_view{};
}

std::optional<Strategy> parse_strategy(std::string_view name) {
    for (size_t i = 0; i < std::size(names); ++i)
        if (names[i] == name) return static_cast<Strategy>(i);
    return std::nullopt;
}

// The shape is checked and normalised before GameData is built, so a bad one throws
// std::invalid_argument with no tables made.
Game::Game(GameShape shape) : data_(std::make_unique<detail::GameData>(normalised(shape))) {}
// Defaulted here rather than in the class because unique_ptr needs the complete GameData to
// destroy it.
Game::~Game() = default;
// A move hands over the pointer and leaves the GameData where it is, so a Chooser made from the
// old Game still refers to live data as long as the new owner lives.
Game::Game(Game&&) noexcept = default;
Game& Game::operator=(Game&&) noexcept = default;

GameShape Game::shape() const { return data_->shape; }
int32_t Game::code_space() const { return data_->codes.code_space(); }
const std::vector<int32_t>& Game::admissible_codes() const { return data_->codes.codes(); }

bool Game::is_admissible(int32_t code) const {
    // The range is tested first, as rank_of is asked only about codes inside the code space.
    return code >= 0 && code < data_->codes.code_space() && data_->codes.rank_of(code) >= 0;
}

// Reads both codes as base-q numbers, one digit per position, from the last position to the first.
// With 4 positions and 6 colours, guess 7 has digits 0 0 1 1 and secret 50 has 0 1 2 2: one exact
// hit, and the colours share one 0 and one 1, so total is 2 and the answer is {1, 1}.
Answer Game::score(int32_t guess, int32_t secret) const {
    const int32_t n = data_->shape.positions, q = data_->shape.colours;
    const int32_t space = data_->codes.code_space();
    if (guess < 0 || guess >= space || secret < 0 || secret >= space) return {-1, -1};
    // Twenty entries cover the largest number of colours that check_shape lets through.
    int32_t guess_tally[20] = {}, secret_tally[20] = {};
    int32_t exact = 0;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t g = guess % q, s = secret % q;
        guess /= q;
        secret /= q;
        exact += g == s;
        ++guess_tally[g];
        ++secret_tally[s];
    }
    int32_t total = 0;
    // The smaller tally of each colour counts the exact hits too, which is why they are subtracted
    // to leave the colour hits.
    for (int32_t c = 0; c < q; ++c) total += std::min(guess_tally[c], secret_tally[c]);
    return {exact, total - exact};
}

std::vector<int32_t> Game::filter(std::span<const int32_t> candidates, int32_t guess, Answer answer) const {
    std::vector<int32_t> kept;
    const detail::GameCodes& codes = data_->codes;
    // Admissible codes compare by their records, several times faster than
    // working out their digits: a hint of a large game filters every code.
    // An answer no code can give takes the plain way (its cell could alias one).
    const bool possible = answer.exact_hits >= 0 && answer.colour_hits >= 0 &&
                          answer.exact_hits + answer.colour_hits <= codes.positions();
    // A guess without a rank sends every candidate through score below.
    const int32_t guess_rank = possible && guess >= 0 && guess < codes.code_space() ? codes.rank_of(guess) : -1;
    // Packs the answer the way codes.cell gives it, total hits times 16 plus exact hits: {1, 2}
    // becomes 16 * 3 + 1 = 49. With at most 8 positions the exact count stays below 16, so two
    // possible answers cannot share a cell.
    const int32_t cell = 16 * (answer.exact_hits + answer.colour_hits) + answer.exact_hits;
    for (const int32_t code : candidates) {
        const int32_t rank = guess_rank >= 0 && code >= 0 && code < codes.code_space() ? codes.rank_of(code) : -1;
        // The choice is made per candidate, so codes that are not admissible are still scored, by
        // their digits. Kept codes stay in the order they came in.
        if (rank >= 0 ? codes.cell(guess_rank, rank) == cell : score(guess, code) == answer) kept.push_back(code);
    }
    return kept;
}

// The chooser refers to the game's data without owning it, so the game must outlive it. It runs on
// one thread and has no control that could stop it.
Chooser::Chooser(const Game& game, Strategy strategy, int32_t guess_limit)
    : data_(std::make_unique<detail::ChooserData>(game.data(), strategy, nullptr, 1, guess_limit)) {}
Chooser::~Chooser() = default;

Strategy Chooser::strategy() const { return data_->strategy; }

// Takes candidates in strictly ascending order and returns a code, -1 for input it refuses, or
// no_guess_within_limit. The candidates must be those the history leaves: that is not checked, and
// a shipped tree is followed by the history alone.
int32_t Chooser::choose(std::span<const int32_t> candidates, std::span<const Step> history) {
    std::vector<int32_t> guessed;
    if (candidates.empty() || !data_->game.ranks_of(candidates, data_->ranks) ||
        !history_codes(data_->game, history, guessed))
        return -1;
    const std::vector<int32_t> ranks = data_->ranks;
    int32_t rank = -1;
    if (data_->strategy == Strategy::optimal) {
        detail::OptimalChoice& optimal = *data_->optimal;
        const int32_t left = optimal.guesses_left(guessed.size());
        // With the limit used up there is nothing to look up or search.
        if (left <= 0) return no_guess_within_limit;
        // Where a tree ships and fits the guesses left, its guess is the one
        // the search would make; where it does not fit, the bounded search's.
        const int32_t shipped = shipped_optimal_guess(data_->game.shape, history);
        // The depth counts the guess about to be made, so with 4 guesses left a depth of 4 fits
        // and 5 does not.
        if (shipped >= 0 && detail::shipped_optimal_depth(data_->game.shape, history) <= left) return shipped;
        rank = shipped >= 0 ? optimal.choose_bounded(ranks, guessed) : optimal.choose(ranks, guessed);
        // Tested before the rank is used as an index, and kept apart from the plain -1 so the
        // caller can tell a limit that is too tight from refused input.
        if (rank == detail::OptimalChoice::beyond_limit) return no_guess_within_limit;
    } else {
        rank = data_->choose_rank(ranks, guessed);
    }
    return rank < 0 ? -1 : data_->game.codes.codes()[static_cast<size_t>(rank)];
}

StrategyReport evaluate_strategy(const Game& game, Strategy strategy, std::span<const int32_t> candidates,
                                 std::span<const Step> history, const RunOptions& options) {
    return evaluate_strategy(game, strategy, candidates, history, options, RunWatch{});
}

// Checks the input, then takes one of two ways: optimal proves its result by search, with the node
// limit, stop flag and saved state from options, while every other strategy walks its tree under
// the callbacks in watch. Both leave a rank in first and figures in totals for the shared ending.
// Empty or refused input returns the report untouched.
StrategyReport evaluate_strategy(const Game& game, Strategy strategy, std::span<const int32_t> candidates,
                                 std::span<const Step> history, const RunOptions& options, const RunWatch& watch) {
    const auto start = std::chrono::steady_clock::now();
    StrategyReport report;
    const detail::GameData& data = game.data();
    std::vector<int32_t> ranks;
    std::vector<int32_t> guessed;
    if (candidates.empty() || !data.ranks_of(candidates, ranks) || !history_codes(data, history, guessed))
        return report;
    const int32_t threads = worker_count(options.threads);
    detail::WalkTotals totals;
    int32_t first = -1;
    if (strategy == Strategy::optimal) {
        // Everything proven, by earlier runs and this one, in one table for the state.
        auto carried = std::make_shared<detail::SolvedSets>();
        // The guess limit is part of the game's identity here, so a state saved under one limit
        // does not match a run under another.
        const detail::StateGame state_game{data.shape.positions, data.shape.colours, data.shape.max_repeat,
                                           options.guess_limit};
        if (!options.resume_state.empty()) {
            // A refused state ends the run before any search, with the reason in the report,
            // instead of quietly starting afresh.
            report.state_problem = detail::decode_state(options.resume_state, state_game, *carried);
            if (!report.state_problem.empty()) return report;
        }
        std::mutex carried_lock;
        detail::OptimalRun run{threads, options.node_limit, 0, options.stop, options.on_progress};
        run.resume = carried.get();
        if (options.save_state) {
            run.checkpoint = [&](const detail::SolvedSets& proven) {
                // Held through merging, encoding and saving, so save_state is called by one thread
                // at a time and carried does not change while it is encoded.
                std::lock_guard<std::mutex> hold(carried_lock);
                for (const auto& [key, entry] : proven) {
                    detail::SolvedSet& mine = (*carried)[key];
                    // An exact cost replaces whatever was there, and a mere bound never displaces
                    // an exact cost. Between two bounds the higher one says more: a known 40 stays
                    // when 37 comes in.
                    if (entry.exact >= 0)
                        mine = entry;
                    else if (mine.exact < 0)
                        mine.lower = std::max(mine.lower, entry.lower);
                }
                // Writes the merged table rather than this call's entries alone, so each saved
                // state also holds what earlier runs proved.
                options.save_state(detail::encode_state(state_game, *carried));
            };
            run.checkpoint_seconds = options.checkpoint_seconds;
        }
        // The first search runs before the guess limit is put into run.depth. If its best tree
        // keeps within the limit, it is also the best under the limit; with limit 5, a worst case
        // of 5 settles it and 6 calls for the capped search.
        detail::OptimalProof proof = detail::prove_optimal(data.codes, ranks, guessed, run);
        // Under MPI only rank 0 walks the tree: it tells the others whether a capped search follows.
        int32_t capped = proof.finished && options.guess_limit > 0 && proof.tree.worst_case > options.guess_limit;
        detail::share_flag(capped);
        if (capped != 0) {
            const int64_t nodes = proof.nodes;
            run.depth = options.guess_limit;
            proof = detail::prove_optimal(data.codes, ranks, guessed, run);
            // The first search's nodes are added back, so the report counts the work of both.
            proof.nodes += nodes;
        }
        report.within_limit = proof.feasible;
        report.proven_lower = proof.lower;
        report.proven_upper = proof.upper;
        totals = proof.tree;
        // Copied into totals because the ending reads the node count from there for both branches.
        totals.nodes = proof.nodes;
        first = proof.first_guess;
        report.finished = proof.finished;
    } else {
        const detail::WalkControl control(watch.stop_requested, watch.on_secrets_settled);
        // Settled here on every worker, not in the one that makes the first
        // choice; a stop there ends the run before any secret is settled.
        if (data.is_start(ranks, guessed) && data.opening_rank(opening_rule(strategy), threads, &control) < 0 &&
            control.stopping()) {
            // Reached only when the opening failed and a stop was asked for; a negative rank
            // without a stop goes on to the walk.
            report.stopped = true;
            fill_report(totals, report);
            report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return report;
        }
        // Every call builds a fresh ChooserData, since choosing changes its scratch. The
        // shared_ptr keeps the lambda copyable, which a captured unique_ptr would not.
        const auto make_chooser = [&data, strategy, &control, threads]() -> detail::ChooseGuess {
            auto chooser = std::make_shared<detail::ChooserData>(data, strategy, &control, threads);
            return [chooser](std::span<const int32_t> set, std::span<const int32_t> path) {
                return chooser->choose_rank(set, path);
            };
        };
        first = detail::walk_tree_parallel(data.codes, ranks, guessed, threads, make_chooser, totals, &control);
        report.stopped = totals.stopped;
        // A walk that failed is neither finished nor stopped, so its tallies are left out of the
        // report below.
        report.finished = !totals.failed && !totals.stopped;
    }
    // Partial tallies are reported for a stopped run but not for one that ended unproven; nodes,
    // first guess and time are filled in either way.
    if (report.finished || report.stopped) fill_report(totals, report);
    report.nodes = totals.nodes;
    // Both branches give a rank, turned into a code here; a negative one stays -1.
    report.first_guess = first < 0 ? -1 : data.codes.codes()[static_cast<size_t>(first)];
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

StrategyReport evaluate_strategy(const Game& game, Strategy strategy, const RunOptions& options) {
    // The full set with no history is what is_start recognises, so a heuristic plays its opening
    // here.
    return evaluate_strategy(game, strategy, game.admissible_codes(), {}, options);
}

StrategyReport solve_optimal(const Game& game, const RunOptions& options) {
    return evaluate_strategy(game, Strategy::optimal, options);
}

namespace {

// The shipped optimal tree of a shape, normalised; empty for none or a shape outside the limits.
std::span<const uint16_t> shipped_tree_of(GameShape& shape) {
    // Tests the same ranges as check_shape but does not throw: a shape outside them just has no
    // tree.
    if (shape.positions < 1 || shape.positions > 8 || shape.colours < 1 || shape.colours > 20 || shape.max_repeat < 1)
        return {};
    // Changes the caller's copy, which the public functions take by value, so the shape passed to
    // them stays as it was.
    if (shape.max_repeat > shape.positions) shape.max_repeat = shape.positions;
    return detail::shipped_optimal_tree(shape);
}

}  // namespace

int32_t shipped_optimal_guess(GameShape shape, std::span<const Step> history) {
    const std::span<const uint16_t> tree = shipped_tree_of(shape);
    return tree.empty() ? -1 : detail::tree_guess(tree, shape.positions, history);
}

namespace detail {

int32_t shipped_optimal_depth(GameShape shape, std::span<const Step> history) {
    const std::span<const uint16_t> tree = shipped_tree_of(shape);
    // As a number, -1 would seem to fit any limit, so Chooser::choose makes sure there is a
    // shipped guess before it compares the depth.
    return tree.empty() ? -1 : tree_depth(tree, shape.positions, history);
}

}  // namespace detail

// For optimal this is a full proof of the game, of which only the first guess is kept. The others
// need just the opening rank, and deep settles the entropy opening on all workers before its own
// choice.
int32_t opening_guess(const Game& game, Strategy strategy, const RunOptions& options) {
    if (strategy == Strategy::optimal) return solve_optimal(game, options).first_guess;
    const detail::GameData& data = game.data();
    const auto stop = options.stop;
    // The lambda holds its own copy of stop. Without one, an empty function is passed and nothing
    // can stop the run.
    const detail::WalkControl control(
        stop ? std::function<bool()>([stop] { return stop->load(); }) : std::function<bool()>(), {});
    const int32_t rank = data.opening_rank(opening_rule(strategy), worker_count(options.threads), &control);
    // Comes before the deep choice, so a run stopped during the opening does not go on to a
    // search.
    if (rank < 0) return -1;
    if (strategy == Strategy::deep) return Chooser(game, strategy).choose(game.admissible_codes());
    return rank < 0 ? -1 : data.codes.codes()[static_cast<size_t>(rank)];
}

bool opening_shipped(const Game& game, Strategy strategy) {
    // The shipped table holds openings for the three plain heuristics only.
    if (strategy == Strategy::optimal || strategy == Strategy::deep) return false;
    const GameShape shape = game.shape();
    if (detail::shipped_opening(detail::shipped_openings(), shape.positions, shape.colours, shape.max_repeat,
                                strategy) >= 0)
        return true;
    // With a single pattern to open with there is nothing to compare, so the opening counts as
    // ready without a table entry.
    return detail::pattern_openings(game.data().codes).size() == 1;
}

}  // namespace vorel::strategy_library
