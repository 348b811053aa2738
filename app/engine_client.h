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

// Work per call for each kind of pass: small enough that a call stays short
// on the largest game, large enough that call overhead does not matter.
struct Budgets {
    int32_t fill_bytes = 1 << 16;
    int32_t sweep_codes = 1 << 16;         // build pass (code sweep), bitset filter
    int32_t list_entries = 1 << 14;        // list-mode filter
    int32_t skip_bytes = 1 << 16;          // navigation skip calls
    int32_t candidate_guesses = 32;        // type 2
    int32_t code_space_codes = 1 << 10;    // type 3
    int32_t frequency_codes = 1 << 16;     // type 4
};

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

class EngineClient {
public:
    explicit EngineClient(Budgets budgets = {}) : budgets_(budgets) {}

    // Called before every engine call; may throw to abandon the pass (a new
    // start call abandons it on the engine's side).
    void set_tick(std::function<void()> tick) { tick_ = std::move(tick); }
    // Told of every guess search from now on (nullptr: none); not owned.
    void set_search_observer(SearchObserver* observer) { observer_ = observer; }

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
    void call1(int32_t a, int32_t b, int32_t c);
    void call2(int32_t guess, int32_t exact, int32_t total);
    void call3(int32_t direction, int32_t scan, int32_t operation);
    void call4(int32_t a, int32_t type, int32_t b);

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
    std::array<int32_t, VOREL_STATUS_WORDS> status_{};
    Report report_;
    GameShape shape_;
    bool list_mode_ = false;
    bool filtered_ = false;
};

}  // namespace vorel::app
