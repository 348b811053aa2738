/*
 * Drives the engine through a block of status words: a request is written into the block, one of
 * the tav calls runs, and the outcome is read back from the same words. Long work is cut into many
 * calls of limited budget, with tick() run before each one. new_game comes first, because shape_
 * sets the range every later result is checked against; apply_answer then narrows the candidates,
 * and both refresh report_, which navigation and searches rely on. Results that break the protocol
 * raise EngineError.
 */
#include "engine_client.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "vorel.h"

namespace vorel::app {
namespace {

// An upper bound on the calls a pass may take. The division rounds down, so one extra call covers
// the remainder and another a call that only reports the end: length 1000 with budget 300 gives 3
// + 2 = 5, though four calls cover the length.
int64_t calls_for(int64_t length, int32_t budget) { return length / std::max(budget, 1) + 2; }

}  // namespace

// Bigger budgets mean fewer but longer engine calls, so tick() gets its turn less often. Budgets
// not named here keep their defaults.
Budgets batch_budgets() {
    Budgets budgets;
    budgets.candidate_pairs *= 16;
    budgets.code_space_pairs *= 16;
    budgets.fill_bytes *= 64;
    budgets.sweep_codes *= 64;
    budgets.list_entries *= 64;
    return budgets;
}

// Counts the ways to share the positions among colours when it does not matter which colour is
// which. Four positions, six colours and no repeat limit give 5: 4, 3+1, 2+2, 2+1+1 and 1+1+1+1; a
// repeat limit of 2 leaves the last three.
int64_t repeat_pattern_count(const GameShape& shape) {
    // Partitions of `left` positions into at most `parts` counts, none above `largest`.
    const auto count = [](auto& self, int32_t left, int32_t parts, int32_t largest) -> int64_t {
        // This test must come before the one on parts: a split that uses its last part on the last
        // position is complete and counts.
        if (left == 0) return 1;
        if (parts == 0) return 0;
        int64_t ways = 0;
        // Each count is at most the one before it, so 3+1 is found but not 1+3, and no split is
        // counted twice.
        for (int32_t first = std::min(left, largest); first >= 1; --first)
            ways += self(self, left - first, parts - 1, first);
        return ways;
    };
    return count(count, shape.positions, shape.colours, shape.max_repeat);
}

// Returns how many guesses one search call may evaluate. A guess is priced at one pair per
// candidate plus a fixed share, so 1,000,000 pairs with 900 candidates and guess_pairs of 100
// allow 1000 guesses.
int32_t search_budget(const Budgets& budgets, const GameShape& shape, int32_t type, int64_t candidates,
                      bool whole_space) {
    const bool code_space = type == VOREL_STRATEGY_CODE_SPACE_SCAN;
    const int64_t pairs = code_space ? budgets.code_space_pairs : budgets.candidate_pairs;
    const int64_t per_guess = std::max<int64_t>(budgets.guess_pairs, 1);
    const int64_t count = std::max<int64_t>(candidates, 0);
    int64_t guesses = pairs / (count + per_guess);
    if (code_space && whole_space) {
        // The evaluations of every pattern, then codes that only share an outcome.
        const int64_t beside_patterns = pairs - repeat_pattern_count(shape) * count;
        // While every code is still a candidate, only one guess per pattern is charged for all
        // candidates. On 4x6 that sets aside 5 * 1296 = 6480 pairs; with 1,000,000 pairs and
        // guess_pairs of 100 the budget rises from 716 to 9935. The max keeps the first figure if
        // the patterns alone use up the pairs.
        guesses = std::max(guesses, beside_patterns / per_guess);
    }
    const int32_t limit = code_space ? budgets.code_space_codes : budgets.candidate_guesses;
    // The division can give 0, which would make no progress, so at least one guess is allowed. The
    // inner max keeps the upper bound of the clamp from falling below its lower one.
    return static_cast<int32_t>(std::clamp<int64_t>(guesses, 1, std::max(limit, 1)));
}

void EngineClient::tick() {
    if (tick_) tick_();
}

std::string_view call_kind_name(CallKind kind) {
    // The names are looked up by the enumerator's value, so they must stay in the order of
    // CallKind; a kind added without a name would yield an empty one.
    static constexpr std::array<std::string_view, call_kinds> names = {
        "game start", "fill", "build",   "filter start", "filter",         "list filter",
        "navigate",   "skip", "prepare", "search",       "random settings"};
    return names[static_cast<size_t>(kind)];
}

// Every engine call passes through here. The tick runs before the clock starts, so its time is not
// charged to the engine, and if it throws, the call is not made.
template <typename Call>
void EngineClient::timed(CallKind kind, int32_t type, Call call) {
    tick();
    if (!call_observer_) {
        call();
        return;
    }
    // Read before the call, because the engine answers in the same word.
    const int32_t budget = word(VOREL_STATUS_RESULT);
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto took = std::chrono::steady_clock::now() - start;
    call_observer_->call_made(
        EngineCall{kind, type, budget, std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()});
}

void EngineClient::call1(CallKind kind, int32_t a, int32_t b, int32_t c) {
    timed(kind, -1, [&] { tav1(status_.data(), a, b, c); });
}
void EngineClient::call2(CallKind kind, int32_t guess, int32_t exact_hits, int32_t total_hits) {
    timed(kind, -1, [&] { tav2(status_.data(), guess, exact_hits, total_hits); });
}
void EngineClient::call3(CallKind kind, int32_t direction, int32_t scan, int32_t operation) {
    timed(kind, -1, [&] { tav3(status_.data(), direction, scan, operation); });
}
void EngineClient::call4(CallKind kind, int32_t a, int32_t type, int32_t b) {
    timed(kind, type, [&] { tav4(status_.data(), a, type, b); });
}

// Repeats a call until the engine replaces the pending marker with something else, which the
// caller then checks. The budget is written anew each time since the reply overwrites it.
// max_calls turns an engine that never finishes into an error instead of an endless loop.
template <typename Call>
void EngineClient::run_marker_pass(const char* what, int32_t budget, int64_t max_calls, Call call) {
    for (int64_t made = 0; made < max_calls; ++made) {
        word(VOREL_STATUS_RESULT) = budget;
        call();
        if (word(VOREL_STATUS_RESULT) != VOREL_PENDING) return;
    }
    throw EngineError(fmt::format("the engine did not end the {} within {} calls", what, max_calls));
}

template <typename Call>
void EngineClient::run_counted_pass(int64_t length, int32_t budget, Call call) {
    // A budget of 0 would read as a start call, so a pass with nothing left
    // is still ended by one call with budget 1.
    int64_t left = length;
    do {
        // A length of 1296 with budget 500 is sent as 500, 500 and 296. The budget must be at
        // least 1 for the clamp to be valid.
        const int32_t step = static_cast<int32_t>(std::clamp<int64_t>(left, 1, budget));
        word(VOREL_STATUS_RESULT) = step;
        call();
        left -= step;
    } while (left > 0);
}

// Copies the engine's view of the candidates into report_. With a count of 0 the lowest code is
// left unchecked and has no meaning.
void EngineClient::read_report(const char* after) {
    report_.count = word(VOREL_STATUS_RESULT);
    report_.lowest = word(VOREL_STATUS_CODE);
    if (report_.count < 0 || report_.count > shape_.code_space())
        throw EngineError(fmt::format("the engine reported {} candidates after {}", report_.count, after));
    if (report_.count > 0 && (report_.lowest < 0 || report_.lowest >= shape_.code_space()))
        throw EngineError(fmt::format("the engine reported code {} after {}", report_.lowest, after));
    // Only the cells inside the current shape are written; entries beyond it may still hold values
    // of an earlier, larger game.
    for (int p = 0; p < shape_.positions; ++p) {
        report_.fixed_colour[static_cast<size_t>(p)] = word(VOREL_STATUS_FIXED_COLOUR + p);
        for (int c = 0; c < shape_.colours; ++c)
            report_.cells[static_cast<size_t>(p)][static_cast<size_t>(c)] = word(VOREL_STATUS_CELL(p, c));
    }
    for (int c = 0; c < shape_.colours; ++c) {
        report_.colour_min[static_cast<size_t>(c)] = word(VOREL_STATUS_COLOUR_MIN + c);
        report_.colour_max[static_cast<size_t>(c)] = word(VOREL_STATUS_COLOUR_MAX + c);
    }
}

// Checks the range only: a code that passes need not be a candidate.
int32_t EngineClient::checked_code(const char* what) {
    const int32_t code = word(VOREL_STATUS_CODE);
    if (code < 0 || code >= shape_.code_space())
        throw EngineError(fmt::format("the engine handed back code {} from {}", code, what));
    return code;
}

const Report& EngineClient::new_game(const GameShape& shape, SetupFlags flags) {
    shape_ = shape;
    list_mode_ = false;
    filtered_ = false;
    // The start call takes its flags through the result word, so they must be written just before
    // it.
    word(VOREL_STATUS_RESULT) = (flags.subset_sweep ? VOREL_SETUP_SUBSET_SWEEP : 0) |
                                (flags.track_colour_bounds ? VOREL_SETUP_TRACK_COLOUR_BOUNDS : 0);
    call1(CallKind::game_start, shape.positions, shape.max_repeat, shape.colours);

    // One bit per code, rounded up to whole bytes: 1296 codes take 162 bytes.
    const int64_t bitset_bytes = (static_cast<int64_t>(shape.code_space()) + 7) / 8;
    run_marker_pass("fill pass", budgets_.fill_bytes, calls_for(bitset_bytes, budgets_.fill_bytes),
                    [&] { call1(CallKind::fill, VOREL_SETUP_FILL, 0, 0); });
    if (word(VOREL_STATUS_RESULT) != 0)
        throw EngineError(
            fmt::format("the engine ended the fill pass with {} instead of 0", word(VOREL_STATUS_RESULT)));

    if (flags.subset_sweep) {
        // One family of codes is struck out per call, whatever the budget.
        run_marker_pass("subset sweep", 0, (int64_t{1} << shape.positions) + 2,
                        [&] { call1(CallKind::build, VOREL_SETUP_BUILD, 0, 0); });
    } else {
        run_counted_pass(shape.code_space(), budgets_.sweep_codes,
                         [&] { call1(CallKind::build, VOREL_SETUP_BUILD, 0, 0); });
    }
    read_report("setting up the game");
    return report_;
}

const Report& EngineClient::apply_answer(int32_t guess, Answer answer) {
    // Taken before the engine runs: report_.count still holds the number of listed candidates from
    // before this answer, which is the length the list pass has to cover.
    const int64_t length = list_mode_ ? report_.count : shape_.code_space();
    word(VOREL_STATUS_RESULT) = VOREL_FILTER_START;
    call2(CallKind::filter_start, guess, answer.exact_hits, answer.total_hits);
    const CallKind kind = list_mode_ ? CallKind::list_filter : CallKind::filter;
    // Only the start call carries the guess and the answer; these calls continue it and pass
    // zeros.
    run_counted_pass(length, list_mode_ ? budgets_.list_entries : budgets_.sweep_codes, [&] { call2(kind, 0, 0, 0); });
    read_report("applying an answer");
    filtered_ = true;
    return report_;
}

void EngineClient::enter_list_mode() {
    if (!list_mode_allowed())
        throw EngineError(
            fmt::format("list mode needs a filter pass that left at most {} candidates", VOREL_LIST_CAPACITY));
    if (list_mode_) return;
    call3(CallKind::navigate, 0, 0, VOREL_NAV_ENTER_LIST);
    list_mode_ = true;
}

int32_t EngineClient::next_candidate(int32_t from, Direction direction) {
    if (report_.count == 0) throw EngineError("there is no candidate to move to");
    const int32_t dir = direction == Direction::up ? VOREL_NAV_UP : VOREL_NAV_DOWN;
    // The code word carries the starting point in and the code found out.
    word(VOREL_STATUS_CODE) = from;
    word(VOREL_STATUS_RESULT) = 0;
    call3(CallKind::navigate, dir, VOREL_NAV_STEP, VOREL_NAV_MOVE);  // list mode: the whole move
    // A pending result means the single step did not reach a candidate, so the search goes on in
    // budgeted calls. Those rewrite only the result word and leave the code word to the engine.
    if (word(VOREL_STATUS_RESULT) == VOREL_PENDING) {
        const int64_t bitset_bytes = (static_cast<int64_t>(shape_.code_space()) + 7) / 8;
        run_marker_pass("candidate search", budgets_.skip_bytes, calls_for(bitset_bytes, budgets_.skip_bytes),
                        [&] { call3(CallKind::skip, dir, VOREL_NAV_SKIP, VOREL_NAV_MOVE); });
    }
    return checked_code("navigation");
}

int32_t EngineClient::pick(int32_t position) {
    if (!list_mode_ || report_.count == 0) throw EngineError("picking needs list mode and a candidate");
    call3(CallKind::navigate, position, 0, VOREL_NAV_PICK);
    return checked_code("a list pick");
}

// Returns nothing when the engine refuses to prepare the search. Otherwise it chooses a budget and
// a call limit by type, then runs the search to its end.
std::optional<int32_t> EngineClient::search(int32_t type) {
    if (type < VOREL_STRATEGY_PATTERNS_TABLE || type > VOREL_STRATEGY_FREQUENCY)
        throw EngineError(fmt::format("type {} is not a guess search", type));
    // -1 until the engine says otherwise: an engine that leaves the block
    // alone has not prepared anything.
    word(VOREL_STATUS_RESULT) = VOREL_PENDING;
    call4(CallKind::prepare, VOREL_SEARCH_PREPARE, type, 0);
    // Type 4's preparation writes nothing; the others leave -1 on refusal.
    if (type != VOREL_STRATEGY_FREQUENCY && word(VOREL_STATUS_RESULT) == VOREL_PENDING) return std::nullopt;

    const int64_t space = shape_.code_space();
    const int64_t count = report_.count;
    int32_t budget = 1;  // types 0 and 1 evaluate one pattern per call and read no budget
    // Splitting the positions into ordered runs gives 2^(positions-1) ways, at least as many as
    // there are repeat patterns; four positions allow 8 + 2 = 10 calls.
    int64_t max_calls = (int64_t{1} << (shape_.positions - 1)) + 2;
    int64_t pairs = max_calls * count;
    if (type == VOREL_STRATEGY_CANDIDATE_SCAN || type == VOREL_STRATEGY_CODE_SPACE_SCAN) {
        budget = search_budget(budgets_, shape_, type, count, count == admissible_count(shape_));
        const bool code_space = type == VOREL_STRATEGY_CODE_SPACE_SCAN;
        max_calls = calls_for(code_space ? space : count, budget);
        // Each guess is compared with each candidate, so a full code scan of 4x6 is 1296 * 1296 =
        // 1,679,616 pairs. Large games need the 64-bit type.
        pairs = (code_space ? space : count) * count;
    } else if (type == VOREL_STRATEGY_FREQUENCY) {
        budget = budgets_.frequency_codes;
        max_calls = calls_for(list_mode_ ? count : space, budget);
        pairs = list_mode_ ? count : space;
    }
    if (observer_) observer_->search_started(SearchSize{type, pairs, max_calls});
    // A destructor reports the end, so the observer hears of it even when the pass or a later
    // check throws.
    struct Ended {
        SearchObserver* observer;
        ~Ended() {
            if (observer) observer->search_ended();
        }
    } ended{observer_};
    int64_t made = 0;
    run_marker_pass("guess search", budget, max_calls, [&] {
        call4(CallKind::search, VOREL_SEARCH_CONTINUE, type, 0);
        if (observer_) observer_->search_advanced(++made);
    });
    // A finished search leaves the candidate count in the result word; any other value means the
    // engine and report_ disagree about the game.
    if (word(VOREL_STATUS_RESULT) != report_.count)
        throw EngineError(fmt::format("the engine ended a guess search with {} instead of the count {}",
                                      word(VOREL_STATUS_RESULT), report_.count));
    return checked_code("a guess search");
}

std::optional<int32_t> EngineClient::construct(int32_t type) {
    if (type != VOREL_STRATEGY_OPENING && type != VOREL_STRATEGY_LAST_POSITION)
        throw EngineError(fmt::format("type {} is not a constructed guess", type));
    // The marker is set first so that a word still pending after the call shows that the engine
    // built no guess. No budget or continuing calls are needed, and the search observer is not
    // told.
    word(VOREL_STATUS_RESULT) = VOREL_PENDING;
    call4(CallKind::prepare, VOREL_SEARCH_PREPARE, type, 0);  // constructed in this one call
    if (word(VOREL_STATUS_RESULT) == VOREL_PENDING) return std::nullopt;
    return checked_code("a constructed guess");
}

void EngineClient::set_randomize(bool on) {
    call4(CallKind::random_settings, on ? VOREL_RANDOM_ON : VOREL_RANDOM_OFF, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
}

// The seed travels as the last argument, not through the status block. Switching random choices on
// is a separate call, set_randomize.
void EngineClient::seed(int32_t seed) {
    call4(CallKind::random_settings, VOREL_RANDOM_SEED, VOREL_STRATEGY_RANDOM_SETTINGS, seed);
}

}  // namespace vorel::app
