// The protocol client: the one place where the front end talks to the engine.
// Everything goes through the six exports of vorel.h, the way any front end
// must drive them:
//
//  * every long operation is a pass: a start call, then continuation calls,
//    each with a small budget in status word 0, so that each call is short;
//  * a marker pass (fill pass, subset sweep, navigation skip calls, guess
//    searches) is continued while word 0 reads -1;
//  * a counted pass (code-sweep build, filter) is continued until the budgets
//    add up to its known length: the code space, or in list mode the count of
//    the previous report; the call that reaches it writes the report;
//  * only one pass runs at a time; -1 after a search preparation or a
//    constructed guess means "refused" or "does not apply".
//
// Between calls the client runs a tick hook (progress, interruption). Every
// pass has a bound on its number of calls derived from its length; an engine
// that does not end a pass within it raises EngineError instead of hanging.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game_rules.h"
#include "vorel.h"

namespace vorel::app {

struct EngineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SetupFlags {
    bool subset_sweep = false;         // build by striking out families instead of visiting codes
    bool track_colour_bounds = false;  // the filter keeps each colour's min and max
};

// Work per call for each kind of pass: small enough that a call stays within
// a frame (16 ms) on the largest game, large enough that call overhead does
// not matter.
//
// A guess of type 2 or 3 costs up to one comparison with every candidate,
// plus some work of its own (about guess_pairs comparisons), so their calls
// are sized by the work they stand for: a call takes candidate_pairs (type 2)
// or code_space_pairs (type 3) / (candidates + guess_pairs) guesses or codes.
// Type 3 compares faster per pair (codes that differ at position 0 share
// their work). When every admissible code is a candidate, type 3 evaluates
// one code per repeat pattern (the counts of its colours, in any order) and
// the others share its outcome, so its calls take as many codes as fit
// beside the evaluation of every pattern. The budget decides only how the
// work is split into calls, never the result.
struct Budgets {
    int32_t fill_bytes = 1 << 16;
    int32_t sweep_codes = 1 << 16;        // build pass (code sweep), bitset filter
    int32_t list_entries = 1 << 14;       // list-mode filter
    int32_t skip_bytes = 1 << 16;         // navigation skip calls
    int32_t candidate_guesses = 1 << 24;  // type 2: the most guesses a call
    int32_t code_space_codes = 1 << 24;   // type 3: the most codes a call
    int32_t frequency_codes = 1 << 16;    // type 4
    // About 9 ms natively at the 1.4 ns a pair that type 2 takes on 8x10.
    int64_t candidate_pairs = int64_t{3} << 21;
    // About 8-11 ms at the 0.9-1.3 ns a pair measured for type 3 on 8x10.
    int64_t code_space_pairs = int64_t{1} << 23;
    int32_t guess_pairs = 64;
};

// For runs that show nothing but progress while they compute (vorel
// evaluate): guess-search calls sixteen times the work of a frame's, which
// an interrupt still stops within a fraction of a second, and which spend
// less of their time on what every call does afresh. Setup and filter calls
// take 64 times a frame's codes: a tree walk starts a game at almost every
// node, and on games up to 6 x 9 its passes then end in one call instead of
// nine, each of which built its caches anew.
Budgets batch_budgets();

// The number of repeat patterns of a game: the ways to split its positions
// into the counts of at most `colours` colours, none above the repeat limit.
int64_t repeat_pattern_count(const GameShape& shape);

// The budget of a type 2 (`type` = VOREL_STRATEGY_CANDIDATE_SCAN) or type 3
// search over `candidates` candidates, of which every admissible code when
// `whole_space`: at least 1, at most the limit in `budgets`.
int32_t search_budget(const Budgets& budgets, const GameShape& shape, int32_t type, int64_t candidates,
                      bool whole_space);

// Status report of the last completed setup or filter pass.
struct Report {
    int32_t count = 0;
    int32_t lowest = 0;  // lowest candidate (meaningless when count is 0)
    std::array<int32_t, VOREL_MAX_POSITIONS> fixed_colour{};
    std::array<int32_t, VOREL_MAX_COLOURS> colour_min{};
    std::array<int32_t, VOREL_MAX_COLOURS> colour_max{};
    std::array<std::array<int32_t, VOREL_MAX_COLOURS>, VOREL_MAX_POSITIONS> cells{};  // [position][colour]
};

enum class Direction { up, down };

// How big a guess search is, known once its preparation was accepted.
struct SearchSize {
    int32_t type = 0;
    int64_t pairs = 0;       // guess-candidate pairs it compares at most
    int64_t most_calls = 0;  // continuation calls it takes at most
};

// Follows the guess searches of a client, for a display of their progress.
class SearchObserver {
public:
    virtual void search_started(const SearchSize& size) = 0;
    virtual void search_advanced(int64_t calls) = 0;  // continuation calls made so far
    // Also when the search is abandoned (the tick threw); must not throw.
    virtual void search_ended() = 0;

protected:
    ~SearchObserver() = default;
};

// What one engine call does, for timing calls by their kind.
enum class CallKind {
    game_start,    // tav1 start call
    fill,          // fill pass
    build,         // build pass (code sweep or subset sweep)
    filter_start,  // tav2 start call
    filter,        // filter continuation, bitset mode
    list_filter,   // filter continuation, list mode
    navigate,      // tav3: step call, list move, list switch or pick
    skip,          // tav3 skip call
    prepare,       // tav4 preparation of a guess search, or a constructed guess
    search,        // tav4 continuation of a guess search
    random_settings,
};
inline constexpr int call_kinds = static_cast<int>(CallKind::random_settings) + 1;
std::string_view call_kind_name(CallKind kind);

struct EngineCall {
    CallKind kind = CallKind::game_start;
    int32_t type = -1;   // the strategy type of a tav4 call, else -1
    int32_t budget = 0;  // word 0 on entry
    int64_t nanoseconds = 0;
};

// Told of every engine call with the time it took (steady clock, the call
// alone); for measuring how long calls take, not used by the program itself.
class CallObserver {
public:
    virtual void call_made(const EngineCall& call) = 0;

protected:
    ~CallObserver() = default;
};

class EngineClient {
public:
    explicit EngineClient(Budgets budgets = {}) : budgets_(budgets) {}

    // Called before every engine call; may throw to abandon the pass (a new
    // start call abandons it on the engine's side).
    void set_tick(std::function<void()> tick) { tick_ = std::move(tick); }
    // Told of every guess search from now on (nullptr: none); not owned.
    void set_search_observer(SearchObserver* observer) { observer_ = observer; }
    // Told of every engine call from now on (nullptr: none); not owned.
    void set_call_observer(CallObserver* observer) { call_observer_ = observer; }

    const Report& new_game(const GameShape& shape, SetupFlags flags);
    const Report& apply_answer(int32_t guess, Answer answer);

    const Report& report() const { return report_; }
    const GameShape& shape() const { return shape_; }
    bool list_mode() const { return list_mode_; }
    // The list holds every candidate only after a bitset-mode filter pass
    // that left at most VOREL_LIST_CAPACITY of them.
    bool list_mode_allowed() const { return list_mode_ || (filtered_ && report_.count <= VOREL_LIST_CAPACITY); }
    void enter_list_mode();

    // The next candidate above (or below) `from`, cyclically. Needs count > 0.
    int32_t next_candidate(int32_t from, Direction direction);
    // List mode only: the candidate at list position `position` (descending
    // index order, so position 0 is the highest candidate).
    int32_t pick(int32_t position);

    // Guess searches, types 0 to 4; nothing when the preparation is refused
    // (a code table that does not fit, in either mode).
    std::optional<int32_t> search(int32_t type);
    // Constructed guesses, types 5 and 6; nothing when they do not apply.
    std::optional<int32_t> construct(int32_t type);

    void set_randomize(bool on);
    void seed(int32_t seed);

private:
    int32_t& word(int i) { return status_[static_cast<size_t>(i)]; }
    void tick();
    // Runs one engine call, timed when a call observer is set.
    template <typename Call>
    void timed(CallKind kind, int32_t type, Call call);
    void call1(CallKind kind, int32_t a, int32_t b, int32_t c);
    void call2(CallKind kind, int32_t guess, int32_t exact_hits, int32_t total_hits);
    void call3(CallKind kind, int32_t direction, int32_t scan, int32_t operation);
    void call4(CallKind kind, int32_t a, int32_t type, int32_t b);

    // Continue a marker pass: write the budget, call, until word 0 is not -1.
    template <typename Call>
    void run_marker_pass(const char* what, int32_t budget, int64_t max_calls, Call call);
    // Split a counted pass of known length into budgets.
    template <typename Call>
    void run_counted_pass(int64_t length, int32_t budget, Call call);

    void read_report(const char* after);
    int32_t checked_code(const char* what);

    Budgets budgets_;
    std::function<void()> tick_;
    SearchObserver* observer_ = nullptr;
    CallObserver* call_observer_ = nullptr;
    std::array<int32_t, VOREL_STATUS_WORDS> status_{};
    Report report_;
    GameShape shape_;
    bool list_mode_ = false;
    bool filtered_ = false;
};

}  // namespace vorel::app
