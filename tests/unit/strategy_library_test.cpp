// The strategy library against plain restatements of its rules on tiny
// games: every choice at every node of each heuristic's decision tree, and
// the optimal total against an exhaustive search without bounds or symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "strategy_library/heuristic_choice.h"
#include "strategy_library/optimal_search.h"
#include "strategy_library/partition_scores.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

// The scoring rule on digits, written out again, with a table of every
// answer so that the exhaustive search stays quick.
struct Plain {
    Plain(int32_t positions, int32_t colours) : n(positions), q(colours) {
        space = 1;
        for (int32_t p = 0; p < n; ++p) space *= q;
        table.resize(static_cast<size_t>(space) * static_cast<size_t>(space));
        for (int32_t g = 0; g < space; ++g)
            for (int32_t s = 0; s < space; ++s) table[static_cast<size_t>(g * space + s)] = score(g, s);
    }
    int32_t n, q, space;
    std::vector<int32_t> table;

    std::vector<int32_t> digits(int32_t code) const {
        std::vector<int32_t> d;
        for (int32_t p = 0; p < n; ++p, code /= q) d.push_back(code % q);
        return d;
    }
    // exact * 16 + colour hits: a key per answer.
    int32_t answer(int32_t guess, int32_t secret) const { return table[static_cast<size_t>(guess * space + secret)]; }
    int32_t score(int32_t guess, int32_t secret) const {
        const auto g = digits(guess), s = digits(secret);
        int32_t exact = 0, total = 0;
        for (int32_t p = 0; p < n; ++p) exact += g[p] == s[p];
        for (int32_t c = 0; c < q; ++c)
            total += std::min(std::count(g.begin(), g.end(), c), std::count(s.begin(), s.end(), c));
        return 16 * exact + (total - exact);
    }
    std::map<int32_t, std::vector<int32_t>> split(int32_t guess, const std::vector<int32_t>& set) const {
        std::map<int32_t, std::vector<int32_t>> parts;
        for (const int32_t s : set) parts[answer(guess, s)].push_back(s);
        return parts;
    }
};

// The heuristic's rule: the best rating over all admissible codes, then a
// candidate, then the lowest code. Ratings compare with a tolerance so
// that floating-point noise in the entropy never decides.
int32_t reference_choice(const Plain& plain, Strategy strategy, const std::vector<int32_t>& admissible,
                         const std::vector<int32_t>& set) {
    int32_t best = -1;
    double best_rating = 0;
    bool best_candidate = false;
    for (const int32_t g : admissible) {
        double rating = 0;  // higher is better
        for (const auto& [answer, part] : plain.split(g, set)) {
            const double s = static_cast<double>(part.size());
            if (strategy == Strategy::most_parts) rating += 1;
            if (strategy == Strategy::expected_size) rating -= s * s;
            if (strategy == Strategy::entropy) rating -= s * std::log2(s);
        }
        const bool candidate = std::binary_search(set.begin(), set.end(), g);
        const bool better =
            best < 0 || rating > best_rating + 1e-9 || (rating > best_rating - 1e-9 && candidate && !best_candidate);
        if (better) {
            best = g;
            best_rating = rating;
            best_candidate = candidate;
        }
    }
    return best;
}

// The repeat pattern of a code: its colours' counts, largest first.
std::vector<int32_t> repeat_pattern(const Plain& plain, int32_t code) {
    std::vector<int32_t> counts(static_cast<size_t>(plain.q), 0);
    for (const int32_t d : plain.digits(code)) ++counts[static_cast<size_t>(d)];
    std::sort(counts.rbegin(), counts.rend());
    while (!counts.empty() && counts.back() == 0) counts.pop_back();
    return counts;
}

// The lowest admissible code of each repeat pattern, lowest first.
std::vector<int32_t> reference_pattern_codes(const Plain& plain, const std::vector<int32_t>& admissible) {
    std::vector<std::vector<int32_t>> seen;
    std::vector<int32_t> codes;
    for (const int32_t code : admissible) {
        const std::vector<int32_t> pattern = repeat_pattern(plain, code);
        if (std::find(seen.begin(), seen.end(), pattern) != seen.end()) continue;
        seen.push_back(pattern);
        codes.push_back(code);
    }
    return codes;
}

struct Played {
    int64_t total = 0;
    int32_t worst = 0;
};

// The rule played against every secret of `set`, opening with `first` (the
// rule's own choice when -1).
void reference_play(const Plain& plain, Strategy strategy, const std::vector<int32_t>& admissible,
                    const std::vector<int32_t>& set, int32_t depth, int32_t first, Played& played) {
    if (set.size() == 1) {
        played.total += depth + 1;
        played.worst = std::max(played.worst, depth + 1);
        return;
    }
    const int32_t guess = first >= 0 ? first : reference_choice(plain, strategy, admissible, set);
    for (const auto& [answer, part] : plain.split(guess, set)) {
        if (answer == 16 * plain.n) {
            played.total += depth + 1;
            played.worst = std::max(played.worst, depth + 1);
        } else {
            reference_play(plain, strategy, admissible, part, depth + 1, -1, played);
        }
    }
}

// The opening rule: of the patterns' lowest codes, the fewest guesses in all
// after it, then the smaller worst case, then the lowest code.
int32_t reference_opening(const Plain& plain, Strategy strategy, const std::vector<int32_t>& admissible) {
    int32_t best = -1;
    Played best_played;
    for (const int32_t code : reference_pattern_codes(plain, admissible)) {
        Played played;
        reference_play(plain, strategy, admissible, admissible, 0, code, played);
        if (best < 0 || played.total < best_played.total ||
            (played.total == best_played.total && played.worst < best_played.worst)) {
            best = code;
            best_played = played;
        }
    }
    return best;
}

struct TinyGame {
    int32_t positions, colours, max_repeat;
};
const TinyGame tiny_games[] = {{2, 2, 2}, {2, 3, 2}, {2, 4, 2}, {2, 4, 1}, {3, 2, 3},
                               {3, 3, 3}, {3, 4, 3}, {3, 4, 2}, {3, 4, 1}, {2, 1, 2}};

// Walks the library's tree and checks each choice, the opening first;
// returns the total of guesses.
int64_t check_tree(const Game& game, const Plain& plain, Chooser& chooser, const std::vector<int32_t>& set,
                   std::vector<Step>& history, int32_t depth) {
    if (set.size() == 1) return depth + 1;
    const int32_t guess = chooser.choose(set, history);
    const std::vector<int32_t>& admissible = game.admissible_codes();
    EXPECT_EQ(guess, depth == 0 ? reference_opening(plain, chooser.strategy(), admissible)
                                : reference_choice(plain, chooser.strategy(), admissible, set))
        << "at depth " << depth << " with " << set.size() << " candidates";
    int64_t total = 0;
    for (const auto& [answer, part] : plain.split(guess, set)) {
        if (answer == 16 * plain.n) {
            total += depth + 1;
            continue;
        }
        history.push_back({guess, game.score(guess, part[0])});
        EXPECT_EQ(game.filter(set, guess, history.back().answer), part);
        total += check_tree(game, plain, chooser, part, history, depth + 1);
        history.pop_back();
    }
    return total;
}

TEST(StrategyLibrary, EveryHeuristicChoiceFollowsItsRule) {
    for (const TinyGame& t : tiny_games) {
        const Game game({t.positions, t.colours, t.max_repeat});
        const Plain plain(t.positions, t.colours);
        for (const Strategy strategy : {Strategy::most_parts, Strategy::entropy, Strategy::expected_size}) {
            SCOPED_TRACE(testing::Message() << t.positions << "x" << t.colours << " repeat " << t.max_repeat << " "
                                            << strategy_name(strategy));
            Chooser chooser(game, strategy);
            std::vector<Step> history;
            const int64_t total = check_tree(game, plain, chooser, game.admissible_codes(), history, 0);
            const StrategyReport report = evaluate_strategy(game, strategy);
            EXPECT_TRUE(report.finished);
            EXPECT_EQ(report.total_guesses, total);
            EXPECT_EQ(report.secrets, static_cast<int64_t>(game.admissible_codes().size()));
        }
    }
}

// Below the opening, on games whose sets reach past the sizes where the
// small-set rating changes its registers (16, 32 and 1024 candidates), and
// with three and four positions, where codes that share positions
// 2 .. n-1 are given up together.
int64_t check_choices_below_opening(const Game& game, const Plain& plain, Chooser& chooser,
                                    const std::vector<int32_t>& set, std::vector<Step>& history, int32_t depth) {
    if (set.size() == 1) return depth + 1;
    const int32_t guess = chooser.choose(set, history);
    if (depth > 0) {
        EXPECT_EQ(guess, reference_choice(plain, chooser.strategy(), game.admissible_codes(), set))
            << "at depth " << depth << " with " << set.size() << " candidates";
    }
    int64_t total = 0;
    for (const auto& [answer, part] : plain.split(guess, set)) {
        if (answer == 16 * plain.n) {
            total += depth + 1;
            continue;
        }
        history.push_back({guess, game.score(guess, part[0])});
        total += check_choices_below_opening(game, plain, chooser, part, history, depth + 1);
        history.pop_back();
    }
    return total;
}

void check_games_below_opening(std::initializer_list<TinyGame> games) {
    for (const TinyGame& t : games) {
        const Game game({t.positions, t.colours, t.max_repeat});
        const Plain plain(t.positions, t.colours);
        for (const Strategy strategy : {Strategy::most_parts, Strategy::entropy, Strategy::expected_size}) {
            SCOPED_TRACE(testing::Message() << t.positions << "x" << t.colours << " repeat " << t.max_repeat << " "
                                            << strategy_name(strategy));
            Chooser chooser(game, strategy);
            std::vector<Step> history;
            const int64_t total =
                check_choices_below_opening(game, plain, chooser, game.admissible_codes(), history, 0);
            EXPECT_EQ(evaluate_strategy(game, strategy).total_guesses, total);
        }
    }
}

TEST(StrategyLibrary, HeuristicChoicesOnLargerSetsFollowTheirRule) { check_games_below_opening({{3, 8, 3}}); }

TEST(StrategyLibrarySlow, HeuristicChoicesOnLargerGamesFollowTheirRule) {
    check_games_below_opening({{3, 10, 3}, {4, 6, 4}, {4, 6, 2}});
}

// cost(S): guesses needed in all by the secrets of S, tried over every
// admissible guess that splits S, remembered by set; with `depth`, only
// strategies that find every secret within that many guesses count
// (none_fits when there is none).
constexpr int64_t none_fits = INT64_MAX / 4;
using Known = std::map<std::pair<std::vector<int32_t>, int32_t>, int64_t>;

int64_t exhaustive_cost(const Plain& plain, const std::vector<int32_t>& admissible, const std::vector<int32_t>& set,
                        Known& known, int32_t depth = 1000) {
    if (depth == 0) return none_fits;
    if (set.size() == 1) return 1;
    if (const auto it = known.find({set, depth}); it != known.end()) return it->second;
    int64_t best = none_fits;
    for (const int32_t g : admissible) {
        const auto parts = plain.split(g, set);
        if (parts.size() == 1 && parts.begin()->first != 16 * plain.n) continue;  // learns nothing
        int64_t total = static_cast<int64_t>(set.size());
        for (const auto& [answer, part] : parts)
            if (answer != 16 * plain.n)
                total = std::min(none_fits, total + exhaustive_cost(plain, admissible, part, known, depth - 1));
        best = std::min(best, total);
    }
    known[{set, depth}] = best;
    return best;
}

TEST(StrategyLibrary, OptimalTotalEqualsExhaustiveSearch) {
    for (const TinyGame& t : tiny_games) {
        SCOPED_TRACE(testing::Message() << t.positions << "x" << t.colours << " repeat " << t.max_repeat);
        const Game game({t.positions, t.colours, t.max_repeat});
        const Plain plain(t.positions, t.colours);
        Known known;
        const int64_t want = exhaustive_cost(plain, game.admissible_codes(), game.admissible_codes(), known);
        const StrategyReport one = solve_optimal(game);
        ASSERT_TRUE(one.finished);
        EXPECT_EQ(one.total_guesses, want);
        const StrategyReport three = solve_optimal(game, {3, 0});
        EXPECT_EQ(three.total_guesses, want);
        EXPECT_EQ(three.worst_case, one.worst_case);
        EXPECT_EQ(three.secrets_by_guesses, one.secrets_by_guesses);
        EXPECT_EQ(three.first_guess, one.first_guess);
        // The optimal chooser walks the same tree.
        Chooser chooser(game, Strategy::optimal);
        EXPECT_EQ(chooser.choose(game.admissible_codes()), one.first_guess);
    }
}

// Capped at every number of guesses from the uncapped worst case down to
// one that no strategy fits, on threads or not.
TEST(StrategyLibrary, CappedOptimumEqualsExhaustiveSearch) {
    struct Shape {
        int32_t positions, colours, max_repeat;
    };
    for (const Shape t : {Shape{2, 4, 2}, Shape{3, 3, 3}, Shape{3, 4, 2}, Shape{3, 4, 1}}) {
        const Game game({t.positions, t.colours, t.max_repeat});
        const Plain plain(t.positions, t.colours);
        Known known;
        const int32_t worst = solve_optimal(game).worst_case;
        for (int32_t cap = worst; cap >= 1; --cap) {
            SCOPED_TRACE(testing::Message()
                         << t.positions << "x" << t.colours << " repeat " << t.max_repeat << " within " << cap);
            const int64_t want = exhaustive_cost(plain, game.admissible_codes(), game.admissible_codes(), known, cap);
            for (const int32_t threads : {1, 3}) {
                RunOptions capped;
                capped.threads = threads;
                capped.guess_limit = cap;
                const StrategyReport report = solve_optimal(game, capped);
                ASSERT_TRUE(report.finished);
                EXPECT_EQ(report.within_limit, want < none_fits);
                if (want >= none_fits) {
                    EXPECT_EQ(report.secrets, 0);
                    continue;
                }
                EXPECT_EQ(report.total_guesses, want);
                EXPECT_LE(report.worst_case, cap);
                EXPECT_EQ(report.secrets, static_cast<int64_t>(game.admissible_codes().size()));
            }
            if (want >= none_fits) break;
        }
    }
}

// The tree a Chooser under a guess limit plays: at every node its guess is
// the bounded search's own at that history (the first in the search's
// order reaching the least total within the guesses left), whether the
// uncapped optimum fits there or not. Returns the guess counts by secret.
void walk_bounded(const Game& game, const detail::GameCodes& codes, detail::OptimalSearch& bounded, Chooser& chooser,
                  int32_t cap, const std::vector<int32_t>& set, std::vector<Step>& history,
                  std::vector<int64_t>& by_guesses) {
    const int32_t made = static_cast<int32_t>(history.size());
    if (by_guesses.size() <= static_cast<size_t>(made + 1)) by_guesses.resize(static_cast<size_t>(made) + 2, 0);
    if (set.size() == 1) {
        ++by_guesses[static_cast<size_t>(made) + 1];
        return;
    }
    const int32_t guess = chooser.choose(set, history);
    std::vector<int32_t> ranks, guessed;
    for (const int32_t code : set) ranks.push_back(codes.rank_of(code));
    for (const Step& step : history) guessed.push_back(step.guess);
    const int32_t rank = bounded.best_guess(ranks, guessed, cap - made);
    ASSERT_GE(rank, 0);
    ASSERT_EQ(guess, game.admissible_codes()[static_cast<size_t>(rank)])
        << "after " << made << " guesses with " << set.size() << " candidates";
    const int32_t n = game.shape().positions;
    for (int32_t hits = 0; hits <= n; ++hits)
        for (int32_t exact = 0; exact <= hits; ++exact) {
            const std::vector<int32_t> part = game.filter(set, guess, {exact, hits - exact});
            if (part.empty()) continue;
            if (exact == n) {
                ++by_guesses[static_cast<size_t>(made) + 1];
                continue;
            }
            history.push_back({guess, {exact, hits - exact}});
            walk_bounded(game, codes, bounded, chooser, cap, part, history, by_guesses);
            history.pop_back();
        }
}

// A Chooser under each cap plays the tree whose figures the driver gives:
// the uncapped worst case (the uncapped optimum fits), caps that bind at
// the start and deeper down, and none that fits.
TEST(StrategyLibrary, BoundedChooserPlaysTheDriversTree) {
    struct Shape {
        int32_t positions, colours, max_repeat;
    };
    for (const Shape t : {Shape{3, 4, 2}, Shape{3, 5, 3}, Shape{4, 4, 4}}) {
        const Game game({t.positions, t.colours, t.max_repeat});
        const int32_t worst = solve_optimal(game).worst_case;
        for (int32_t cap = worst + 1;; --cap) {
            SCOPED_TRACE(testing::Message()
                         << t.positions << "x" << t.colours << " repeat " << t.max_repeat << " within " << cap);
            RunOptions capped;
            capped.guess_limit = cap;
            const StrategyReport report = solve_optimal(game, capped);
            Chooser chooser(game, Strategy::optimal, cap);
            if (!report.within_limit) {
                EXPECT_EQ(chooser.choose(game.admissible_codes()), no_guess_within_limit);
                break;
            }
            const detail::GameCodes codes(t.positions, t.colours, t.max_repeat);
            detail::OptimalSearch bounded(codes, nullptr, 0);
            std::vector<Step> history;
            std::vector<int64_t> by_guesses;
            walk_bounded(game, codes, bounded, chooser, cap, game.admissible_codes(), history, by_guesses);
            while (by_guesses.size() > report.secrets_by_guesses.size() && by_guesses.back() == 0)
                by_guesses.pop_back();
            EXPECT_EQ(by_guesses, report.secrets_by_guesses);
            // A history as long as the cap leaves no guess.
            const std::vector<Step> spent(static_cast<size_t>(cap), Step{0, {0, 0}});
            EXPECT_EQ(chooser.choose(game.admissible_codes(), spent), no_guess_within_limit);
        }
    }
}

TEST(StrategyLibrary, OptimalFromAPositionAndItsNodeLimit) {
    const Game game({4, 4, 4});
    const Plain plain(4, 4);
    const int32_t guess = 0b0101;  // colours 1, 1, 0, 0 from position 0
    const std::vector<int32_t> set = game.filter(game.admissible_codes(), guess, {1, 0});
    const std::vector<Step> history = {{guess, {1, 0}}};
    Known known;
    const StrategyReport report = evaluate_strategy(game, Strategy::optimal, set, history);
    ASSERT_TRUE(report.finished);
    EXPECT_EQ(report.total_guesses, exhaustive_cost(plain, game.admissible_codes(), set, known));
    RunOptions tight;
    tight.node_limit = 1;
    const StrategyReport stopped = solve_optimal(game, tight);
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(stopped.total_guesses, 0);
}

TEST(StrategyLibrary, FiguresDoNotDependOnThreads) {
    const Game game({4, 6, 4});
    for (const Strategy strategy : {Strategy::most_parts, Strategy::entropy, Strategy::expected_size}) {
        const StrategyReport one = evaluate_strategy(game, strategy);
        const StrategyReport four = evaluate_strategy(game, strategy, {4, 0});
        EXPECT_EQ(four.total_guesses, one.total_guesses);
        EXPECT_EQ(four.secrets_by_guesses, one.secrets_by_guesses);
        EXPECT_EQ(four.first_guess, one.first_guess);
    }
    // Choosers of one game on several threads at once.
    std::vector<int32_t> picks(4, -2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < picks.size(); ++i)
        threads.emplace_back([&game, &picks, i] {
            Chooser chooser(game, i % 2 == 0 ? Strategy::most_parts : Strategy::entropy);
            picks[i] = chooser.choose(game.admissible_codes());
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(picks[0], picks[2]);
    EXPECT_EQ(picks[1], picks[3]);
    EXPECT_EQ(picks[0], Chooser(game, Strategy::most_parts).choose(game.admissible_codes()));
}

// Walks the whole tree, asking `fresh` for a new Chooser at every node and
// `reused` each time too: both must choose alike. Returns the total of guesses.
int64_t walk_both(const Game& game, Strategy strategy, Chooser& reused, const std::vector<int32_t>& set,
                  std::vector<Step>& history, int32_t depth) {
    if (set.size() == 1) return depth + 1;
    const int32_t guess = Chooser(game, strategy).choose(set, history);
    EXPECT_EQ(reused.choose(set, history), guess) << "at depth " << depth << " with " << set.size() << " candidates";
    int64_t total = 0;
    const int32_t n = game.shape().positions;
    for (int32_t hits = 0; hits <= n; ++hits)
        for (int32_t exact = 0; exact <= hits; ++exact) {
            const Answer answer{exact, hits - exact};
            const std::vector<int32_t> part = game.filter(set, guess, answer);
            if (part.empty()) continue;
            if (exact == n) {
                total += depth + 1;
                continue;
            }
            history.push_back({guess, answer});
            total += walk_both(game, strategy, reused, part, history, depth + 1);
            history.pop_back();
        }
    return total;
}

// A choice depends on the candidates and the history alone: not on what the
// Chooser met before, nor on the memory it was built in, nor on threads.
TEST(StrategyLibrary, ChoicesDoNotDependOnEarlierCalls) {
    const Game game({5, 6, 5});
    Chooser reused(game, Strategy::most_parts);
    std::vector<Step> history;
    const int64_t walked = walk_both(game, Strategy::most_parts, reused, game.admissible_codes(), history, 0);
    EXPECT_EQ(walked, 37127);
    for (const int32_t threads : {1, 4})
        EXPECT_EQ(evaluate_strategy(game, Strategy::most_parts, {threads, 0}).total_guesses, walked) << threads;

    // 4 x 6 after 1123 (code 8) answered with one exact and three colour hits.
    const Game small({4, 6, 4});
    const std::vector<Step> after = {{8, {1, 3}}};
    const std::vector<int32_t> left = {48, 73, 228, 433};
    ASSERT_EQ(small.filter(small.admissible_codes(), 8, {1, 3}), left);
    Chooser warmed(small, Strategy::optimal);
    warmed.choose(small.filter(small.admissible_codes(), 8, {0, 2}), after);
    for (int32_t round = 0; round < 3; ++round) EXPECT_EQ(Chooser(small, Strategy::optimal).choose(left, after), 48);
    EXPECT_EQ(warmed.choose(left, after), 48);
    for (const int32_t threads : {1, 4}) {
        const StrategyReport report = evaluate_strategy(small, Strategy::optimal, left, after, {threads, 0});
        EXPECT_EQ(report.first_guess, 48) << threads;
        EXPECT_EQ(report.total_guesses, 7) << threads;
    }
}

// Builds a T in memory left dirty by earlier use, as a new Chooser often is.
template <class T, class... Args>
T* build_on_dirty_memory(uint8_t fill, Args&&... args) {
    void* raw = ::operator new (sizeof(T), std::align_val_t{alignof(T)});
    std::memset(raw, fill, sizeof(T));
    // Default-initialised, as a member of a class with a constructor of its own is.
    if constexpr (sizeof...(Args) == 0)
        return new (raw) T;
    else
        return new (raw) T(std::forward<Args>(args)...);
}
template <class T>
void release(T* object) {
    object->~T();
    ::operator delete (object, std::align_val_t{alignof(T)});
}

TEST(StrategyLibrary, WorkingStorageStartsClean) {
    // 5 x 6, two candidates left: a candidate splits them best.
    const detail::GameCodes codes(5, 6, 5);
    const detail::PartWeights weights(static_cast<int32_t>(codes.codes().size()));
    const std::vector<int32_t> guessed = {44, 4672, 1067};
    const std::vector<int32_t> ranks = {codes.rank_of(7557), codes.rank_of(7727)};
    for (const uint8_t fill : {0x01, 0x7F, 0xA5, 0xFF}) {
        auto* scratch = build_on_dirty_memory<detail::NodeScratch>(fill);
        for (const Strategy strategy : {Strategy::most_parts, Strategy::entropy, Strategy::expected_size})
            EXPECT_EQ(detail::choose_heuristic(codes, weights, strategy, ranks, guessed, *scratch).rank, ranks[0])
                << strategy_name(strategy) << " on memory filled with " << int32_t{fill};
        release(scratch);
    }

    const detail::GameCodes small(4, 6, 4);
    std::vector<int32_t> left;
    for (const int32_t code : {48, 73, 228, 433}) left.push_back(small.rank_of(code));
    std::vector<int32_t> after = {8};
    auto* search = build_on_dirty_memory<detail::OptimalSearch>(0xA5, small, nullptr, 0);
    EXPECT_EQ(search->best_guess(left, after), left[0]);
    release(search);
}

TEST(StrategyLibrary, RejectsWhatItCannotServe) {
    EXPECT_THROW(Game({0, 6, 4}), std::invalid_argument);
    EXPECT_THROW(Game({9, 6, 4}), std::invalid_argument);
    EXPECT_THROW(Game({4, 21, 4}), std::invalid_argument);
    EXPECT_THROW(Game({4, 6, 0}), std::invalid_argument);
    EXPECT_THROW(Game({8, 7, 8}), std::invalid_argument);  // over the library's code space
    const Game game({3, 3, 1});
    EXPECT_EQ(game.admissible_codes().size(), 6u);
    EXPECT_EQ(game.shape().max_repeat, 1);
    Chooser chooser(game, Strategy::most_parts);
    EXPECT_EQ(chooser.choose({}), -1);
    const std::vector<int32_t> unsorted = {game.admissible_codes()[1], game.admissible_codes()[0]};
    EXPECT_EQ(chooser.choose(unsorted), -1);
    const std::vector<int32_t> inadmissible = {0};  // 0, 0, 0 repeats a colour
    EXPECT_EQ(chooser.choose(inadmissible), -1);
    EXPECT_FALSE(evaluate_strategy(game, Strategy::entropy, inadmissible, {}).finished);
    const std::vector<Step> foreign = {{27, {0, 0}}};  // 3 x 3 x 3 codes: 27 is none
    EXPECT_EQ(chooser.choose(game.admissible_codes(), foreign), -1);
    EXPECT_EQ(game.score(27, 5), (Answer{-1, -1}));
    for (const Strategy s : {Strategy::most_parts, Strategy::entropy, Strategy::expected_size, Strategy::optimal})
        EXPECT_EQ(parse_strategy(strategy_name(s)), s);
    EXPECT_FALSE(parse_strategy("most_parts").has_value());
}

// A run stopped part way leaves a state; a run resumed from it ends as an
// uninterrupted one does, and a state that does not fit is refused.
TEST(StrategyLibrary, OptimalResumesFromItsState) {
    const Game game({4, 4, 4});
    const StrategyReport whole = solve_optimal(game, {2, 0});
    for (const int32_t guess_limit : {0, 4}) {
        SCOPED_TRACE(testing::Message() << "guess limit " << guess_limit);
        std::string state;
        RunOptions stopped;
        stopped.threads = 2;
        stopped.node_limit = 40;
        stopped.guess_limit = guess_limit;
        stopped.save_state = [&state](const std::string& bytes) { state = bytes; };
        const StrategyReport first = solve_optimal(game, stopped);
        ASSERT_FALSE(first.finished);
        ASSERT_FALSE(state.empty());
        RunOptions resumed;
        resumed.threads = 3;
        resumed.guess_limit = guess_limit;
        resumed.resume_state = state;
        const StrategyReport second = solve_optimal(game, resumed);
        ASSERT_TRUE(second.finished);
        EXPECT_TRUE(second.state_problem.empty());
        // Saved while it runs too: the first snapshot is as good a start.
        std::vector<std::string> saves;
        RunOptions plain;
        plain.guess_limit = guess_limit;
        plain.checkpoint_seconds = 0.001;
        plain.save_state = [&saves](const std::string& bytes) { saves.push_back(bytes); };
        const StrategyReport fresh = solve_optimal(game, plain);
        ASSERT_FALSE(saves.empty());
        RunOptions from_snapshot = resumed;
        from_snapshot.resume_state = saves.front();
        EXPECT_EQ(solve_optimal(game, from_snapshot).secrets_by_guesses, fresh.secrets_by_guesses);
        EXPECT_EQ(second.total_guesses, fresh.total_guesses);
        EXPECT_EQ(second.secrets_by_guesses, fresh.secrets_by_guesses);
        EXPECT_EQ(second.first_guess, fresh.first_guess);
        if (guess_limit == 0) {
            EXPECT_EQ(fresh.secrets_by_guesses, whole.secrets_by_guesses);
        }

        // Another game or limit, a damaged byte, a file cut short: refused, nothing run.
        RunOptions other = resumed;
        other.guess_limit = guess_limit == 0 ? 5 : 0;
        EXPECT_NE(solve_optimal(game, other).state_problem, "");
        EXPECT_NE(solve_optimal(Game({4, 4, 3}), resumed).state_problem, "");
        for (const size_t at : {size_t{0}, size_t{13}, state.size() / 2, state.size() - 1}) {
            RunOptions damaged = resumed;
            damaged.resume_state[at] = static_cast<char>(damaged.resume_state[at] ^ 0x10);
            const StrategyReport refused = solve_optimal(game, damaged);
            EXPECT_NE(refused.state_problem, "") << at;
            EXPECT_FALSE(refused.finished);
        }
        RunOptions short_one = resumed;
        short_one.resume_state.resize(state.size() - 9);
        EXPECT_NE(solve_optimal(game, short_one).state_problem, "");
    }
}

// The shipped 4x6 tree plays every secret to the optimum, and leaves the
// tree answer -1.
TEST(StrategyLibrary, ShippedOptimalTreeFindsEverySecret) {
    const GameShape shape{4, 6, 4};
    const Game game(shape);
    int64_t total = 0;
    int32_t worst = 0;
    for (const int32_t secret : game.admissible_codes()) {
        std::vector<Step> history;
        for (int32_t guesses = 1;; ++guesses) {
            const int32_t guess = shipped_optimal_guess(shape, history);
            ASSERT_GE(guess, 0) << "secret " << secret << " after " << history.size();
            ASSERT_LE(guesses, 6);
            const Answer answer = game.score(guess, secret);
            if (answer.exact_hits == 4) {
                total += guesses;
                worst = std::max(worst, guesses);
                EXPECT_EQ(shipped_optimal_guess(shape, std::vector<Step>(history.begin(), history.end())), guess);
                break;
            }
            history.push_back({guess, answer});
        }
    }
    EXPECT_EQ(total, 5625);
    EXPECT_EQ(worst, 6);
    EXPECT_EQ(shipped_optimal_guess({4, 6, 9}, {}), 8);  // repeats beyond the positions are no limit
    EXPECT_EQ(shipped_optimal_guess({4, 6, 3}, {}), -1);
    EXPECT_EQ(shipped_optimal_guess({4, 6, 4}, std::vector<Step>{{7, {0, 0}}}), -1);  // not the tree's guess
    EXPECT_EQ(shipped_optimal_guess({4, 6, 4}, std::vector<Step>{{8, {3, 1}}}), -1);  // no such answer
    EXPECT_EQ(shipped_optimal_guess({4, 6, 4}, std::vector<Step>{{8, {4, 0}}}), -1);  // found
}

TEST(StrategyLibrary, EntropyUnitsFollowTheLogarithm) {
    for (const uint32_t s : {1u, 2u, 3u, 5u, 1000u, 531441u, 4194304u}) {
        const double want = std::log2(static_cast<double>(s)) * (1 << 24);
        EXPECT_NEAR(static_cast<double>(detail::fixed_log2(s)), want, 4.0) << s;
    }
}

}  // namespace
}  // namespace vorel::strategy_library

namespace vorel::strategy_library {
namespace {

// The proven optimum of 4 positions and 6 colours: 5,625 guesses over the
// 1,296 secrets. Seconds in an optimised build: run with `ctest -L slow`.
TEST(StrategyLibrarySlow, OptimalFourBySix) {
    const Game game({4, 6, 4});
    const StrategyReport report = solve_optimal(game, {0, 0});
    ASSERT_TRUE(report.finished);
    EXPECT_EQ(report.total_guesses, 5625);
    EXPECT_EQ(report.secrets, 1296);
    EXPECT_EQ(report.first_guess, 2 + 1 * 6);  // colours 2, 1, 0, 0 from position 0: 1123
}

// Within 5 guesses the optimum is 5,626 (Koyama and Lai 1993): the capped
// Chooser plays it, leaving the shipped tree where that does not fit.
TEST(StrategyLibrarySlow, BoundedOptimalFourBySix) {
    const Game game({4, 6, 4});
    Chooser chooser(game, Strategy::optimal, 5);
    int64_t total = 0;
    int32_t worst = 0;
    for (const int32_t secret : game.admissible_codes()) {
        std::vector<Step> history;
        std::vector<int32_t> left = game.admissible_codes();
        for (int32_t guesses = 1;; ++guesses) {
            const int32_t guess = left.size() == 1 ? left[0] : chooser.choose(left, history);
            ASSERT_GE(guess, 0);
            const Answer answer = game.score(guess, secret);
            if (answer.exact_hits == 4) {
                total += guesses;
                worst = std::max(worst, guesses);
                break;
            }
            history.push_back({guess, answer});
            left = game.filter(left, guess, answer);
        }
    }
    EXPECT_EQ(total, 5626);
    EXPECT_EQ(worst, 5);
    // Within 6 the shipped tree is the answer.
    EXPECT_EQ(Chooser(game, Strategy::optimal, 6).choose(game.admissible_codes()), 8);
}

}  // namespace
}  // namespace vorel::strategy_library
