#include "engine_client.h"

#include <algorithm>

#include <fmt/format.h>

#include "vorel.h"

namespace vorel::app {
namespace {

int64_t calls_for(int64_t length, int32_t budget) { return length / std::max(budget, 1) + 2; }

}  // namespace

void EngineClient::tick() {
    if (tick_) tick_();
}

void EngineClient::call1(int32_t a, int32_t b, int32_t c) {
    tick();
    tav1(status_.data(), a, b, c);
}
void EngineClient::call2(int32_t guess, int32_t exact, int32_t total) {
    tick();
    tav2(status_.data(), guess, exact, total);
}
void EngineClient::call3(int32_t direction, int32_t scan, int32_t operation) {
    tick();
    tav3(status_.data(), direction, scan, operation);
}
void EngineClient::call4(int32_t a, int32_t type, int32_t b) {
    tick();
    tav4(status_.data(), a, type, b);
}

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
        const int32_t step = static_cast<int32_t>(std::clamp<int64_t>(left, 1, budget));
        word(VOREL_STATUS_RESULT) = step;
        call();
        left -= step;
    } while (left > 0);
}

void EngineClient::read_report(const char* after) {
    report_.count = word(VOREL_STATUS_RESULT);
    report_.lowest = word(VOREL_STATUS_CODE);
    if (report_.count < 0 || report_.count > shape_.code_space())
        throw EngineError(fmt::format("the engine reported {} candidates after {}", report_.count, after));
    if (report_.count > 0 && (report_.lowest < 0 || report_.lowest >= shape_.code_space()))
        throw EngineError(fmt::format("the engine reported code {} after {}", report_.lowest, after));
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
    word(VOREL_STATUS_RESULT) = (flags.subset_sweep ? VOREL_SETUP_SUBSET_SWEEP : 0) |
                                (flags.track_colour_bounds ? VOREL_SETUP_TRACK_COLOUR_BOUNDS : 0);
    call1(shape.positions, shape.max_repeat, shape.colours);

    const int64_t bitset_bytes = (static_cast<int64_t>(shape.code_space()) + 7) / 8;
    run_marker_pass("fill pass", budgets_.fill_bytes, calls_for(bitset_bytes, budgets_.fill_bytes),
                    [&] { call1(VOREL_SETUP_FILL, 0, 0); });
    if (word(VOREL_STATUS_RESULT) != 0)
        throw EngineError(fmt::format("the engine ended the fill pass with {} instead of 0", word(VOREL_STATUS_RESULT)));

    if (flags.subset_sweep) {
        // One family of codes is struck out per call, whatever the budget.
        run_marker_pass("subset sweep", 0, (int64_t{1} << shape.positions) + 2,
                        [&] { call1(VOREL_SETUP_BUILD, 0, 0); });
    } else {
        run_counted_pass(shape.code_space(), budgets_.sweep_codes, [&] { call1(VOREL_SETUP_BUILD, 0, 0); });
    }
    read_report("setting up the game");
    return report_;
}

const Report& EngineClient::apply_answer(int32_t guess, Answer answer) {
    const int64_t length = list_mode_ ? report_.count : shape_.code_space();
    word(VOREL_STATUS_RESULT) = VOREL_FILTER_START;
    call2(guess, answer.exact, answer.total);
    run_counted_pass(length, list_mode_ ? budgets_.list_entries : budgets_.sweep_codes, [&] { call2(0, 0, 0); });
    read_report("applying an answer");
    filtered_ = true;
    return report_;
}

void EngineClient::enter_list_mode() {
    if (!list_mode_allowed())
        throw EngineError(fmt::format("list mode needs a filter pass that left at most {} candidates",
                                      VOREL_LIST_CAPACITY));
    if (list_mode_) return;
    call3(0, 0, VOREL_NAV_ENTER_LIST);
    list_mode_ = true;
}

int32_t EngineClient::next_candidate(int32_t from, Direction direction) {
    if (report_.count == 0) throw EngineError("there is no candidate to move to");
    const int32_t dir = direction == Direction::up ? VOREL_NAV_UP : VOREL_NAV_DOWN;
    word(VOREL_STATUS_CODE) = from;
    word(VOREL_STATUS_RESULT) = 0;
    call3(dir, VOREL_NAV_STEP, VOREL_NAV_MOVE);  // list mode: the whole move
    if (word(VOREL_STATUS_RESULT) == VOREL_PENDING) {
        const int64_t bitset_bytes = (static_cast<int64_t>(shape_.code_space()) + 7) / 8;
        run_marker_pass("candidate search", budgets_.skip_bytes, calls_for(bitset_bytes, budgets_.skip_bytes),
                        [&] { call3(dir, VOREL_NAV_SKIP, VOREL_NAV_MOVE); });
    }
    return checked_code("navigation");
}

int32_t EngineClient::pick(int32_t position) {
    if (!list_mode_ || report_.count == 0) throw EngineError("picking needs list mode and a candidate");
    call3(position, 0, VOREL_NAV_PICK);
    return checked_code("a list pick");
}

std::optional<int32_t> EngineClient::search(int32_t type) {
    if (type < VOREL_STRATEGY_PATTERNS_TABLE || type > VOREL_STRATEGY_FREQUENCY)
        throw EngineError(fmt::format("type {} is not a guess search", type));
    // -1 until the engine says otherwise: an engine that leaves the block
    // alone has not prepared anything.
    word(VOREL_STATUS_RESULT) = VOREL_PENDING;
    call4(VOREL_SEARCH_PREPARE, type, 0);
    // Type 4's preparation writes nothing; the others leave -1 on refusal.
    if (type != VOREL_STRATEGY_FREQUENCY && word(VOREL_STATUS_RESULT) == VOREL_PENDING) return std::nullopt;

    const int64_t space = shape_.code_space();
    const int64_t count = report_.count;
    int32_t budget = 1;  // types 0 and 1 evaluate one pattern per call and read no budget
    int64_t max_calls = (int64_t{1} << (shape_.positions - 1)) + 2;
    int64_t pairs = max_calls * count;
    if (type == VOREL_STRATEGY_CANDIDATE_SCAN) {
        budget = budgets_.candidate_guesses;
        max_calls = calls_for(count, budget);
        pairs = count * count;
    } else if (type == VOREL_STRATEGY_CODE_SPACE_SCAN) {
        budget = budgets_.code_space_codes;
        max_calls = calls_for(space, budget);
        pairs = space * count;
    } else if (type == VOREL_STRATEGY_FREQUENCY) {
        budget = budgets_.frequency_codes;
        max_calls = calls_for(list_mode_ ? count : space, budget);
        pairs = list_mode_ ? count : space;
    }
    if (observer_) observer_->search_started(SearchSize{type, pairs, max_calls});
    struct Ended {
        SearchObserver* observer;
        ~Ended() {
            if (observer) observer->search_ended();
        }
    } ended{observer_};
    int64_t made = 0;
    run_marker_pass("guess search", budget, max_calls, [&] {
        call4(VOREL_SEARCH_CONTINUE, type, 0);
        if (observer_) observer_->search_advanced(++made);
    });
    if (word(VOREL_STATUS_RESULT) != report_.count)
        throw EngineError(fmt::format("the engine ended a guess search with {} instead of the count {}",
                                      word(VOREL_STATUS_RESULT), report_.count));
    return checked_code("a guess search");
}

std::optional<int32_t> EngineClient::construct(int32_t type) {
    if (type != VOREL_STRATEGY_OPENING && type != VOREL_STRATEGY_LAST_POSITION)
        throw EngineError(fmt::format("type {} is not a constructed guess", type));
    word(VOREL_STATUS_RESULT) = VOREL_PENDING;
    call4(VOREL_SEARCH_PREPARE, type, 0);  // constructed in this one call
    if (word(VOREL_STATUS_RESULT) == VOREL_PENDING) return std::nullopt;
    return checked_code("a constructed guess");
}

void EngineClient::set_randomize(bool on) {
    call4(on ? VOREL_RANDOM_ON : VOREL_RANDOM_OFF, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
}

void EngineClient::seed(int32_t seed) { call4(VOREL_RANDOM_SEED, VOREL_STRATEGY_RANDOM_SETTINGS, seed); }

}  // namespace vorel::app
