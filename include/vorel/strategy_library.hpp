// vorel strategy library: guess strategies beyond the engine's own, for C++
// front ends.
//
// The library is separate from the six C exports of vorel.h and shares no
// state with them: it keeps nothing global, and every object below is
// either immutable after construction (Game, but for the openings it
// settles on first use, see below) or owned by one thread at a time
// (Chooser). Several threads may use one Game at once, each with its own
// Chooser. The whole-game drivers (evaluate_strategy, solve_optimal,
// opening_guess) may start worker threads of their own when asked to.
//
// Codes are numbered as by the engine: index = sum of colour(p) x colours^p,
// position 0 the least significant digit. A code is admissible when no
// colour occurs in it more than max_repeat times; every strategy chooses
// among all admissible codes, candidates or not.
//
// Strategies and their rule (each breaks ties the same way: a candidate
// wins, then the lowest code index):
//   most-parts     the guess whose answers split the candidates into the
//                  most non-empty parts;
//   entropy        the guess whose answer carries the most information
//                  (the least sum of s log2 s over the part sizes s,
//                  measured in exact integer units of 2^-24 bits);
//   expected-size  the guess that leaves the fewest candidates on average
//                  (the least sum of squared part sizes);
//   optimal        a guess of a strategy with the fewest guesses in total
//                  over all the candidates, found by exhaustive search;
//                  among optimal guesses, a candidate wins, then the one
//                  with the smaller lower bound on its total (m for this
//                  guess plus, over its parts but the all-hits one, the
//                  least total s secrets could need when each guess finds
//                  at most one secret and leaves at most A-1 parts, A the
//                  number of answers), then the lowest index;
//   deep           a look-ahead: the 20 guesses entropy rates best are
//                  each scored by their subtrees (every part played out
//                  with entropy choosing, or solved exactly by the optimal
//                  search where its size times the admissible codes is at
//                  most 2^20), and the least total of guesses wins among
//                  those that go no deeper than entropy's own guess, or
//                  than entropy's worst case over the game where its
//                  opening ships; ties go to the smaller worst case, then
//                  to entropy's order. Never worse than entropy from the
//                  same position on the total; the optimum on 3x4 and 4x6.
//                  On games of more than 1,296 codes it opens with
//                  entropy's opening, and on sets whose size times the
//                  codes exceeds 2^32 it plays entropy's guess.
//
// Openings: a heuristic's rule looks one guess ahead, and the first guess
// it rates best is often not the one after which it plays the whole game
// best. So at the start of a game (every admissible code a candidate, no
// history) a heuristic plays its best opening instead: of the lowest codes
// of the repeat patterns (for 4 positions AAAA, AAAB, AABB, AABC and ABCD
// read from the last position down: with 6 colours the codes 0, 1, 7, 8
// and 51), the one after which the rule, choosing every later guess, needs
// the fewest guesses in total over all secrets; ties go to the smaller
// worst case, then to the lowest code index. The openings of common games
// come with the library: every game of at most 65,536 admissible codes that
// has more than one repeat pattern, whatever its repeat limit, and 6
// positions of 9 colours. Any other Game finds a heuristic's opening the
// first time it is asked for it, by playing the whole game once per pattern
// (up to 22 times: from seconds to hours on the largest games), on the
// workers of the call that asks (one for a Chooser; see opening_guess), and
// keeps it; other threads asking meanwhile wait for it.
//
// Every strategy tries one code per family of codes that the renamings of
// positions and colours keeping the history in place turn into each other
// (the lowest of each family), which changes no result; colours that no
// guess has used, and colours that no candidate holds, rename freely.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorel::strategy_library {

// Game limits of the library: 1 to 8 positions, 1 to 20 colours, max_repeat
// 1 to positions (more is the same as positions), and at most 4,194,304
// codes in all (colours^positions).
inline constexpr int32_t max_library_code_space = 4'194'304;

struct GameShape {
    int32_t positions = 4;
    int32_t colours = 6;
    int32_t max_repeat = 4;
};

enum class Strategy : int32_t { most_parts, entropy, expected_size, optimal, deep };

// "most-parts", "entropy", "expected-size", "optimal", "deep".
std::string_view strategy_name(Strategy strategy);
// The strategy of a name above; nothing for any other text.
std::optional<Strategy> parse_strategy(std::string_view name);

// An answer: exact hits (right colour, right place) and colour hits (right
// colour, other place).
struct Answer {
    int32_t exact_hits = 0;
    int32_t colour_hits = 0;
    friend bool operator==(const Answer&, const Answer&) = default;
};

// One guess of a history and the answer it got.
struct Step {
    int32_t guess = 0;
    Answer answer;
};

namespace detail {
class GameData;
class ChooserData;
}  // namespace detail

// The admissible codes of one game, built once (about colours^positions x
// (positions + colours + 4) bytes) and then only read.
class Game {
public:
    // Throws std::invalid_argument when the shape is outside the limits above
    // or admits no code (a max_repeat below 1).
    explicit Game(GameShape shape);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    Game(Game&&) noexcept;
    Game& operator=(Game&&) noexcept;

    GameShape shape() const;
    // Number of codes, admissible or not: colours^positions.
    int32_t code_space() const;
    // The admissible codes, lowest index first: the candidates of a new game.
    const std::vector<int32_t>& admissible_codes() const;
    bool is_admissible(int32_t code) const;  // false also outside 0 .. code_space-1

    // The answer of `guess` against `secret`; {-1, -1} when either is no
    // code of the game (outside 0 .. code_space-1).
    Answer score(int32_t guess, int32_t secret) const;
    // The candidates (ascending) that would give `answer` to `guess`, in ascending order.
    std::vector<int32_t> filter(std::span<const int32_t> candidates, int32_t guess, Answer answer) const;

    const detail::GameData& data() const { return *data_; }

private:
    std::unique_ptr<detail::GameData> data_;
};

// What Chooser::choose answers, for the optimal strategy under a guess
// limit, when no strategy finds every candidate within the guesses left.
inline constexpr int32_t no_guess_within_limit = -2;

// Chooses guesses for one strategy. Holds its own working storage: use one
// Chooser per thread. The Game must outlive it.
class Chooser {
public:
    // `guess_limit`, read by the optimal strategy alone: the most guesses a
    // game may take, the history's included (0: no cap). Each choice is
    // then the bounded optimum's, the strategy whose figures
    // evaluate_strategy gives with that RunOptions::guess_limit from the
    // start of the game (the uncapped optimum where it fits the limit).
    Chooser(const Game& game, Strategy strategy, int32_t guess_limit = 0);
    ~Chooser();
    Chooser(const Chooser&) = delete;
    Chooser& operator=(const Chooser&) = delete;

    // The strategy's next guess for `candidates` (admissible codes in
    // ascending order, not empty, exactly those consistent with `history`),
    // reached through `history` (the guesses so far, oldest first; only the
    // guesses are read, to find the renamings that keep them in place).
    // Returns -1 when `candidates` is empty or not ascending admissible
    // codes, or a guess of `history` is no code of the game, and
    // no_guess_within_limit where the guess limit leaves no strategy that
    // finds every candidate.
    //
    // For the optimal strategy this solves the whole remaining game (which
    // may take long on large sets: see solve_optimal); solved sets are kept,
    // so walking a whole tree with one Chooser solves it once.
    int32_t choose(std::span<const int32_t> candidates, std::span<const Step> history = {});

    Strategy strategy() const;

private:
    std::unique_ptr<detail::ChooserData> data_;
};

// A strategy played against every candidate as the secret.
struct StrategyReport {
    bool finished = false;  // false when the optimal search hit its node limit, or the run was stopped
    bool stopped = false;   // RunWatch::stop_requested ended the run: the figures are those settled so far
    // Optimal search with a guess limit: false when no strategy finds every
    // secret within it (the figures are then empty).
    bool within_limit = true;
    int64_t secrets = 0;        // candidates played
    int64_t total_guesses = 0;  // over all secrets, the final correct guess included
    int32_t worst_case = 0;     // most guesses any secret needed
    // secrets_by_guesses[g]: how many secrets were found with the g-th guess (entry 0 unused).
    std::vector<int64_t> secrets_by_guesses;
    int32_t first_guess = -1;  // the guess for the whole set
    int64_t nodes = 0;         // choices made (heuristics) or positions searched (optimal)
    double seconds = 0;        // wall-clock time of the call
    // Optimal search stopped early (finished = false): the least total any
    // strategy can have is at least proven_lower, and some strategy reaches
    // proven_upper (0 for either when nothing was proven yet).
    int64_t proven_lower = 0;
    int64_t proven_upper = 0;
    std::string state_problem;  // why RunOptions::resume_state was refused (empty: it was not)

    double average() const {
        return secrets > 0 ? static_cast<double>(total_guesses) / static_cast<double>(secrets) : 0;
    }
};

struct RunOptions {
    // Worker threads: 1 runs in the calling thread alone; 0 takes one per
    // hardware thread; at most 64 are used.
    int32_t threads = 1;
    // Optimal search only: give up after this many positions searched by
    // one worker (0: never); the report then says finished = false.
    int64_t node_limit = 0;
    // Optimal search only: the least total among the strategies that find
    // every secret within this many guesses (0: no cap). Where the uncapped
    // optimum already fits, it is the answer.
    int32_t guess_limit = 0;
    // Optimal search, and opening_guess's search for a heuristic's opening:
    // raised by another thread to stop the search early (finished = false,
    // or no opening). May be null.
    std::atomic<bool>* stop = nullptr;
    // Optimal search only: called (from any worker, one call at a time) as
    // the search starts and whenever one of the first guesses' parts is
    // searched, with how many of the first guesses are settled, out of how
    // many, and the least total proven so far.
    std::function<void(int64_t settled, int64_t guesses, int64_t best_total)> on_progress = {};
    // Optimal search only: the bytes of a state that save_state handed an
    // earlier run of the same game and guess limit, to go on from where it
    // was (empty: start afresh). They are checked before use; when they do
    // not fit, nothing runs and the report's state_problem says why.
    std::string resume_state = {};
    // Optimal search only: given the run's state (everything proven so far,
    // resume_state's included) every checkpoint_seconds while the search
    // runs, and when it ends or is stopped; write it to a file atomically.
    std::function<void(const std::string& state)> save_state = {};
    double checkpoint_seconds = 300;
};

// Watching a whole-game run from outside, and stopping it.
struct RunWatch {
    // Polled between choices by every worker (may be empty): once it
    // returns true the run ends soon, and the report says stopped, with the
    // figures of the secrets settled until then. The heuristics look at it
    // between their choices, deep also within one; the optimal search does
    // not look at it yet.
    std::function<bool()> stop_requested;
    // Told, as a run settles secrets, how many more have their number of
    // guesses (may be empty): from the workers' threads, one call at a time.
    std::function<void(int64_t secrets)> on_secrets_settled;
};

// Plays `strategy` from the start of a game against every admissible code.
// The figures do not depend on the number of threads.
StrategyReport evaluate_strategy(const Game& game, Strategy strategy, const RunOptions& options = {});

// The same from a position of a game: `candidates` and `history` as for Chooser::choose.
StrategyReport evaluate_strategy(const Game& game, Strategy strategy, std::span<const int32_t> candidates,
                                 std::span<const Step> history, const RunOptions& options = {});

// The same, watched: progress told and a stop obeyed as `watch` says.
StrategyReport evaluate_strategy(const Game& game, Strategy strategy, std::span<const int32_t> candidates,
                                 std::span<const Step> history, const RunOptions& options, const RunWatch& watch);

// The optimal strategy's proof for a whole game: the least total of guesses
// over all secrets, the worst case and the guess counts of the optimal
// strategy it found (ties broken as in the list above), and the positions
// searched. Same as evaluate_strategy with Strategy::optimal.
StrategyReport solve_optimal(const Game& game, const RunOptions& options = {});

// The guess `strategy` makes at the start of a game, as Chooser::choose
// with every admissible code and no history. For a heuristic its opening
// (see above), found on `options.threads` workers when the Game has neither
// shipped nor found it before: call this first to find a large game's
// openings on more workers than a Chooser's one; -1 when options.stop
// ended that search (nothing is settled then). For optimal, solve_optimal's
// first guess (-1 when it hit its node limit).
int32_t opening_guess(const Game& game, Strategy strategy, const RunOptions& options = {});

// Whether the heuristic's opening for this game ships with the library (or
// needs no search: one repeat pattern), so that the first guess comes at
// once; false for optimal and deep.
bool opening_shipped(const Game& game, Strategy strategy);

// The part of the front ends' `auto` that the library plays, so that every
// front end plays it alike: on the games a decision tree ships for (deep's
// of 3x4, 4x6 and 5x8, entropy's at the large positions of 6x9), the tree's guess
// while the history stays in it; then, on games whose entropy opening ships
// (opening_shipped), the last candidate where one is left, and entropy's
// guess while the candidates times the admissible codes stay within
// auto_library_work. Everywhere else nothing: the front end's own mix of
// the engine's strategies decides.
inline constexpr int64_t auto_library_work = int64_t{1} << 35;

struct AutoGuess {
    int32_t guess = -1;
    // What chose it: the strategy that made the tree ("deep", "entropy"),
    // "entropy", or "the last candidate".
    std::string_view source;
};

namespace detail {
class AutoChooserData;
}

// One game's tree (read on construction: some milliseconds for the largest)
// and entropy chooser. Owned by one thread at a time, as a Chooser; the Game
// must outlive it.
class AutoChooser {
public:
    explicit AutoChooser(const Game& game);
    ~AutoChooser();
    AutoChooser(const AutoChooser&) = delete;
    AutoChooser& operator=(const AutoChooser&) = delete;

    // False when the library has nothing for this game (no tree, no shipped
    // entropy opening): choose then always says nothing.
    bool plays_any() const;
    // The guess after `history` (as for Chooser::choose), or nothing where
    // the engine's mix decides. `candidates` are those left after the
    // history, or empty to work them out when they are needed. Throws
    // std::invalid_argument when they are needed and no admissible code
    // gives every answer of the history; std::runtime_error when entropy
    // makes no guess (candidates not those of the history).
    std::optional<AutoGuess> choose(std::span<const Step> history, std::span<const int32_t> candidates = {});

private:
    std::unique_ptr<detail::AutoChooserData> data_;
};

// The optimal strategy's guess after `history` (oldest first) from the
// optimal tree shipped with the library, at once: 4 positions, 6 colours, no
// repeat limit (5,625 guesses over the 1,296 secrets). The same guess as
// Chooser::choose with Strategy::optimal, which reads the same tree where
// its guess limit does not cut it. -1 when
// no tree ships for the shape or the history leaves the tree (a guess other
// than the tree's, an answer no candidate gives, a secret already found).
int32_t shipped_optimal_guess(GameShape shape, std::span<const Step> history);

}  // namespace vorel::strategy_library
