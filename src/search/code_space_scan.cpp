// Type 3: one lap of the whole code space, from scan_origin - 1 down, through
// code 0 to code_space - 1 and on down to scan_origin; every admissible code
// is evaluated, candidate or not. Ranked by worst case (smaller), being a
// candidate (preferred), part count (larger); among equals the last in lap
// order wins. The budget of a continuation call is in codes of the lap.
//
// The result is always that of evaluating every code in turn; the lap gets
// there with less work where it can prove an outcome without counting it:
//   - codes that differ only at position 0 are evaluated together
//     (block_evaluation.h);
//   - a bound from the candidates' own worst cases rejects early, and when
//     no other code can win, the lap moves from candidate to candidate;
//     until the lap has met a code as good as the best candidate, a call that
//     ends short of it leaves the record the code-by-code lap has there (a
//     caller may leave the search unfinished and read current_code later);
//   - codes that differ by renaming colours the candidates cannot tell
//     apart share one outcome (colour_classes.h), and against the whole code
//     space codes with one repeat pattern do (repeat_patterns.h).
#include <climits>

#include "candidates/admissible_count.h"
#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/descending_list.h"
#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "engine/state_capacities.h"
#include "evaluation/block_evaluation.h"
#include "evaluation/partition_evaluation.h"
#include "search/best_guess.h"
#include "search/code_space_lap.h"
#include "search/code_table.h"
#include "search/colour_classes.h"
#include "search/guess_searches.h"
#include "search/repeat_patterns.h"
#include "search/search_preparation.h"
#include "search/search_scratch.h"
#include "search/search_session.h"
#include "vorel.h"

namespace vorel {
namespace {

constexpr int32_t tally_unit = count_scale;

// What the lap keeps between its calls lives in the engine state (code_space_lap.h).
CodeSpaceLap& lap() { return search_scratch().code_space_lap; }
CandidateBound& candidate_bound() { return lap().candidate_bound; }
RepeatPatternOutcomes& repeat_patterns() { return lap().repeat_patterns; }
ColourClasses& colour_classes() { return search_scratch().colour_classes; }
bool& lap_has_colour_classes() { return lap().lap_has_colour_classes; }
bool& call_uses_colour_classes() { return lap().call_uses_colour_classes; }
CandidateProbe& candidate_probe() { return lap().candidate_probe; }
int32_t& least_worst() { return lap().least_worst; }

// Enough to pay for itself on small sets while keeping the preparation within
// a frame: at most this many squared record comparisons, about 2^23 (about
// 5.5 ms on one core for a set of 6x9 just below; a limit of 4,096 records took
// 11-18 ms there). On larger sets the lap's own record soon bounds about as well.
constexpr int32_t candidate_bound_records = 2896;

const uint8_t* table_records() { return engine.work_area + search_session().table_offset; }

// No code holds a colour more than n times, so a larger limit is n (and 16 x limit cannot overflow).
int32_t repeat_limit() { return engine.max_repeat < engine.positions ? engine.max_repeat : engine.positions; }

// Whether the lap evaluates `code` at all. A set put together by the caller
// may hold codes past the repeat limit; the lap never meets those, so they
// cannot stand for the best candidate it meets.
bool lap_evaluates(int32_t code) {
    int32_t digits[digit_slots], tally[max_colours];
    split_index(code, engine.positions, engine.colours, digits, tally, tally_unit);
    const int32_t limit = tally_unit * repeat_limit();
    for (int32_t c = 0; c < engine.colours; ++c)
        if (tally[c] > limit) return false;
    return true;
}

// The records run from the highest code down, and the lap from scan_origin
// down: the first candidate of the lap is the first record below the origin,
// or failing that the first record. The bound falls as the loop goes, so
// every candidate with the final worst case is evaluated without rejection.
void find_candidate_bound() {
    const int32_t count = search_session().record_count;
    candidate_bound().known = count > 0 && count <= candidate_bound_records;
    if (!candidate_bound().known) return;
    int32_t least = count;  // no part holds more than every candidate
    int32_t first_record = -1, first_below_origin = -1;
    int32_t scratch[partition_side * partition_side];
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = table_records() + static_cast<int64_t>(i) * search_session().record_bytes;
        const int32_t code = index_of_record(record);
        if (!lap_evaluates(code)) continue;
        GuessPattern guess;
        pattern_from_record(record, engine.positions, search_session().record_bytes, guess);
        const PartitionOutcome outcome = evaluate_guess(guess, table_records(), count, least, scratch);
        if (outcome.rejected || outcome.worst > least) continue;
        if (outcome.worst < least || first_record < 0) {
            least = outcome.worst;
            first_record = code;
            first_below_origin = -1;
        }
        if (first_below_origin < 0 && code < engine.scan_origin) first_below_origin = code;
    }
    candidate_bound().known = first_record >= 0;
    candidate_bound().worst = least;
    candidate_bound().first = first_below_origin >= 0 ? first_below_origin : first_record;
}

// On the smallest sets a guess costs about what the bookkeeping of the
// colour classes costs per code.
constexpr int32_t colour_class_records = 16;

void find_colour_classes() {
    lap_has_colour_classes() = false;
    const int32_t count = search_session().record_count;
    if (repeat_patterns().active() || count < colour_class_records) return;
    colour_classes().find(table_records(), count, search_session().record_bytes);
    lap_has_colour_classes() = colour_classes().any();
}

void start_lap() {
    engine.scan_origin = engine.randomize != 0 ? random_below(engine.code_space) : 0;
    repeat_patterns().start(engine.candidate_count ==
                            count_admissible(engine.positions, repeat_limit(), engine.colours));
    // Against the whole code space the repeat patterns already share the
    // outcomes, and the bound would cost a full evaluation of every candidate
    // for nothing: without it the lap keeps the record code by code.
    if (repeat_patterns().active()) {
        candidate_bound().known = false;
    } else {
        find_candidate_bound();
    }
    find_colour_classes();
    engine.cursor = engine.scan_origin;
    split_index(engine.scan_origin, engine.positions, engine.colours, engine.code_digits, engine.colour_tally,
                tally_unit);
    engine.best_is_candidate = 0;
    keep_search_cursor();
}

// The sweep digits are shared scratch: before stepping them, make sure they
// still spell the code at `cursor`, and recount the tally from them.
bool sweep_position_intact() {
    const int32_t n = engine.positions;
    for (int32_t p = 0; p < n; ++p)
        if (engine.code_digits[p] < 0 || engine.code_digits[p] >= engine.colours) return false;
    if (digits_to_index(engine.code_digits, n, engine.colours) != engine.cursor) return false;
    for (int32_t c = 0; c < engine.colours; ++c) engine.colour_tally[c] = 0;
    for (int32_t p = 0; p < n; ++p) engine.colour_tally[engine.code_digits[p]] += tally_unit;
    return true;
}

bool code_is_admissible() {
    const int32_t limit = tally_unit * repeat_limit();
    for (int32_t c = 0; c < engine.colours; ++c)
        if (engine.colour_tally[c] > limit) return false;
    return true;
}

// No guess can split the candidates into more parts than there are answers
// (at most (n+1)(n+2)/2 pairs of total and exact hits), so every guess has a
// part of at least ceil(count / answers) codes. Once the best guess is a
// candidate with a worst case that small, a code that is no candidate can at
// best tie on the worst case and then loses on the candidate flag: it need not
// be evaluated. This matters for small sets, where the cost of a guess lies in
// its setup more than in its records.
int32_t least_possible_worst() {
    const int32_t n = engine.positions;
    const int32_t answers = (n + 1) * (n + 2) / 2;
    return (search_session().record_count + answers - 1) / answers;
}

bool only_candidates_can_win() { return engine.best_is_candidate != 0 && engine.best_worst <= least_worst(); }

// Whether the record ranks at least as high as the best candidate: every code
// the candidate bound rejects would then lose to it in the code-by-code lap too.
bool record_matches_candidate_bound() {
    return engine.best_worst < candidate_bound().worst ||
           (engine.best_worst == candidate_bound().worst && engine.best_is_candidate != 0);
}

// Codes of the lap from `cursor` on, up to and including `code`.
int64_t lap_codes_to(int32_t code) {
    const int64_t codes = static_cast<int64_t>(engine.cursor) - code;
    return codes > 0 ? codes : codes + engine.code_space;
}

// Whether the candidate bound rejects in this call. It may once the record
// matches it (looked at after each code or block); before that, only in a
// call that reaches the bound's first candidate: the record matches it by the
// end of such a call, and whatever the bound rejected on the way would have
// been replaced by then. Otherwise the call goes with the record's own bound,
// so that the record it leaves is the code-by-code lap's.
bool& candidate_bound_applies() { return lap().candidate_bound_applies; }

void decide_candidate_bound(int32_t budget) {
    candidate_bound_applies() = candidate_bound().known &&
                                (record_matches_candidate_bound() || lap_codes_to(candidate_bound().first) <= budget);
}

// The rejection bound for a code, or -1 when it cannot win at all.
inline int32_t rejection_bound_for(bool is_candidate) {
    int32_t bound = engine.best_worst;
    if (candidate_bound_applies()) {
        const int32_t limit = is_candidate ? candidate_bound().worst : candidate_bound().worst - 1;
        if (limit < least_worst()) return -1;
        if (limit < bound) bound = limit;
    } else if (!is_candidate && only_candidates_can_win()) {
        return -1;
    }
    return bound;
}

// Takes the guess `code`, with candidate flag `flag`, when it ranks at least as high as the best so far.
void consider_outcome(const PartitionOutcome& outcome, int32_t code, int32_t flag) {
    if (outcome.rejected) return;
    const bool better = outcome.worst < engine.best_worst ||
                        (outcome.worst == engine.best_worst &&
                         (flag > engine.best_is_candidate ||
                          (flag == engine.best_is_candidate && outcome.parts >= engine.best_part_count)));
    if (!better) return;
    engine.best_is_candidate = flag;
    engine.current_code = code;
    engine.best_worst = outcome.worst;
    engine.best_part_count = outcome.parts;
}

// The candidate flag of the guess just evaluated: whether a record equals it.
int32_t evaluated_flag() {
    const int32_t n = engine.positions;
    return engine.partition_table[partition_side * n + n];
}

// While every admissible code is a candidate: the outcome kept for the
// code's repeat pattern, taken if it can win (true), or false when the
// pattern has not been met yet this lap and `pattern` is to be evaluated.
bool take_pattern_outcome(const int32_t* tally, int32_t bound, int32_t code, uint32_t& pattern) {
    pattern = RepeatPatternOutcomes::pattern_of(tally, engine.colours, tally_unit);
    const PartitionOutcome* kept = repeat_patterns().find(pattern);
    if (kept == nullptr) return false;
    if (!kept->rejected && kept->worst <= bound) consider_outcome(*kept, code, 1);
    return true;
}

// The code at `cursor`, evaluated alone.
void try_code() {
    const int32_t bound = rejection_bound_for(candidate_probe().holds_cursor());
    if (bound < 0) return;
    uint32_t pattern = 0;
    if (repeat_patterns().active() && take_pattern_outcome(engine.colour_tally, bound, engine.cursor, pattern)) return;
    GuessPattern guess;
    pattern_from_digits(engine.code_digits, engine.positions, engine.colours, guess);
    const PartitionOutcome outcome =
        evaluate_guess(guess, table_records(), search_session().record_count, bound, engine.partition_table);
    if (repeat_patterns().active()) repeat_patterns().keep(pattern, outcome);
    consider_outcome(outcome, engine.cursor, evaluated_flag());
}

// The bitset's bits of codes `low` .. `high` (at most 57 codes) and the few
// above them, code `low` in bit 0.
uint64_t candidate_window(int32_t low, int32_t high) {
    uint64_t window = 0;
    for (int32_t byte = high >> 3; byte >= low >> 3; --byte) window = window << 8 | candidate_bits()[byte];
    return window >> (low & 7);
}

// Bit k: whether code `top` - k is a candidate, for k below `count` (at most 32).
uint32_t block_candidates(int32_t top, int32_t count) {
    uint32_t bits = 0;
    if (engine.list_mode != 0) {
        for (int32_t k = 0; k < count; ++k) bits |= static_cast<uint32_t>(candidate_probe().holds(top - k)) << k;
        return bits;
    }
    const int32_t low = top - count + 1;
    const uint64_t window = candidate_window(low, top);
    for (int32_t k = 0; k < count; ++k) bits |= static_cast<uint32_t>(window >> (top - k - low) & 1) << k;
    return bits;
}

// The cursor, digits and tally on the last of `count` codes of a block taken from `top_code` down.
void end_block_codes(int32_t top, int32_t top_code, int32_t count) {
    const int32_t last = top - (count - 1);
    engine.cursor = top_code - (count - 1);
    engine.code_digits[0] = last;
    engine.colour_tally[top] -= tally_unit;
    engine.colour_tally[last] += tally_unit;
}

// A colour family's outcome for `code`, if its top code came earlier in the
// lap (true); false when `code` is to be evaluated.
bool take_family_outcome(int32_t family_top, int32_t code, int32_t bound) {
    if (family_top == code || !ColourClasses::met_before(family_top, code, engine.scan_origin, engine.code_space))
        return false;
    int32_t flag = 0;
    const PartitionOutcome kept = colour_classes().kept(family_top, flag);
    if (!kept.rejected && kept.worst <= bound) consider_outcome(kept, code, flag);
    return true;
}

// The rest of a block: its colour counts (16 per occurrence) past position 0,
// evaluated lazily, once, for the first code that needs counting.
struct BlockRest {
    int32_t counts[max_colours];
    bool set = false;
};

// Code `code` of the block, with `x` at position 0, taken in lap order.
void take_block_code(int32_t x, int32_t code, bool is_candidate, BlockRest& rest) {
    const int32_t bound = rejection_bound_for(is_candidate);
    if (bound < 0) return;
    uint32_t pattern = 0;
    if (repeat_patterns().active()) {
        int32_t tally[max_colours];
        for (int32_t c = 0; c < engine.colours; ++c) tally[c] = rest.counts[c] + (c == x ? tally_unit : 0);
        if (take_pattern_outcome(tally, bound, code, pattern)) return;
    }
    const int32_t family_top = call_uses_colour_classes() ? colour_classes().family_top(x) : code;
    if (call_uses_colour_classes() && take_family_outcome(family_top, code, bound)) return;
    if (!rest.set) {
        set_block_rest(engine.code_digits, rest.counts);
        rest.set = true;
    }
    const PartitionOutcome outcome = block_guess_rejected(x, bound)
                                         ? PartitionOutcome{0, 0, true}
                                         : evaluate_block_guess(x, bound, engine.partition_table);
    if (repeat_patterns().active()) repeat_patterns().keep(pattern, outcome);
    if (call_uses_colour_classes() && family_top == code) colour_classes().keep(code, outcome, evaluated_flag());
    consider_outcome(outcome, code, evaluated_flag());
}

// Whether no code of the block can win, known before any of them is taken:
// on small sets the block evaluation bounds every guess of a block at once
// (block_evaluation.h), and unless an outcome is to be kept for codes met
// later, a block that fails the candidates' rejection bound (never below
// the others') needs no code-by-code visit. The rest is worked out here, as
// the first code taken would; only while codes that are no candidate can
// win, since otherwise the few candidates may not need it.
bool block_rejects_whole(BlockRest& rest) {
    if (repeat_patterns().active() || call_uses_colour_classes() || rejection_bound_for(false) < 0) return false;
    const int32_t bound = rejection_bound_for(true);
    if (!rest.set) {
        set_block_rest(engine.code_digits, rest.counts);
        rest.set = true;
    }
    return block_rejects_every_guess(bound);
}

// The codes from `cursor` down through the next `count` codes share every digit
// but the first (they stay inside one block). They are taken in lap order
// with the block evaluation; the cursor, digits and tally end on the last.
void take_block_codes(int32_t count) {
    const int32_t top = engine.code_digits[0];
    const int32_t top_code = engine.cursor;
    const int32_t limit = tally_unit * repeat_limit();
    BlockRest rest;
    bool rest_admissible = true;
    for (int32_t c = 0; c < engine.colours; ++c) {
        rest.counts[c] = engine.colour_tally[c] - (c == top ? tally_unit : 0);
        rest_admissible = rest_admissible && rest.counts[c] <= limit;
    }
    if (rest_admissible && !block_rejects_whole(rest)) {
        const uint32_t candidates = block_candidates(top_code, count);
        if (call_uses_colour_classes()) colour_classes().start_block(engine.code_digits);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t x = top - k;
            if (rest.counts[x] + tally_unit <= limit)
                take_block_code(x, top_code - k, (candidates >> k & 1) != 0, rest);
        }
    }
    end_block_codes(top, top_code, count);
}

// The table's columns go into work_area behind the table and its padding,
// when there is room. They are copied on the lap's first call and taken up
// again by the next ones, unless some other call came in between.
bool lap_columns_stand(int64_t start) {
    const SearchSession& s = search_session();
    return engine.lap_columns_loaded == 1 && engine.lap_columns_offset == start &&
           engine.lap_columns_table == s.table_offset && engine.lap_columns_count == s.record_count &&
           engine.lap_columns_record_bytes == s.record_bytes;
}

void forget_lap_columns() { engine.lap_columns_loaded = 0; }

bool load_block_columns() {
    const int64_t start = past_table_offset();
    const int64_t columns_end = start + block_table_bytes(search_session().record_count, search_session().record_bytes);
    call_uses_colour_classes() = false;
    if (columns_end > work_area_bytes) return false;
    if (lap_columns_stand(start)) {
        attach_block_table(search_session().record_count, engine.positions, engine.colours, engine.work_area + start);
    } else {
        load_block_table(table_records(), search_session().record_count, engine.positions, engine.colours,
                         engine.work_area + start);
        engine.lap_columns_loaded = 1;
        engine.lap_columns_offset = static_cast<int32_t>(start);
        engine.lap_columns_table = search_session().table_offset;
        engine.lap_columns_count = search_session().record_count;
        engine.lap_columns_record_bytes = search_session().record_bytes;
    }
    // The outcomes of the colour families follow the columns. They are read
    // only in the lap that wrote them, and survive between its calls as the table does.
    const int64_t outcomes = (columns_end + 63) / 64 * 64;
    call_uses_colour_classes() =
        lap_has_colour_classes() && outcomes < work_area_bytes &&
        colour_classes().place_outcomes(engine.work_area + outcomes, work_area_bytes - outcomes);
    return true;
}

// Takes up to `budget` codes of the lap; true when the lap is done. Blocks of
// codes are taken at once when the table's columns fit, else one code at a time.
bool step_through_codes(int32_t budget) {
    bool lap_done = false;
    candidate_probe().place();
    const bool blocks = load_block_columns();
    int32_t taken = 0;
    while (taken < budget && !lap_done) {
        if (engine.cursor == 0) {
            sweep_start<tally_unit>(engine.code_digits, engine.colour_tally, engine.cursor);
            candidate_probe().restart();
        }
        sweep_step<tally_unit>(engine.code_digits, engine.colour_tally, engine.cursor);
        if (blocks) {
            // Down to the block's code with first digit 0, within the budget and the lap.
            int32_t codes = engine.code_digits[0] + 1;
            if (codes > budget - taken) codes = budget - taken;
            const int32_t to_origin = engine.cursor - engine.scan_origin;
            if (to_origin >= 0 && to_origin < codes) codes = to_origin + 1;
            take_block_codes(codes);
            taken += codes;
        } else {
            if (code_is_admissible()) try_code();
            ++taken;
        }
        lap_done = engine.cursor == engine.scan_origin;
        if (!candidate_bound_applies() && candidate_bound().known)
            candidate_bound_applies() = record_matches_candidate_bound();
    }
    return lap_done;
}

// When even the best candidate's worst case lies at the least any guess can
// reach, no code that is no candidate can win, and the lap need only visit the
// candidates: it moves from one to the next (in lap order) at once. Every code
// passed over still takes its unit of the budget, and at the end of a call the
// cursor, digits and tally stand exactly where the code-by-code lap would leave them.
bool only_candidates_in_lap() { return candidate_bound().known && candidate_bound().worst - 1 < least_worst(); }

// The highest candidate below `code`, or -1.
int32_t highest_candidate_below(int32_t code) {
    if (code <= 0) return -1;
    if (engine.list_mode != 0) {
        const int32_t below = list_entries_above(code - 1, search_session().record_count);
        return below < search_session().record_count ? engine.candidate_list[below] : -1;
    }
    const int32_t last = code - 1;
    int32_t byte = last >> 3;
    uint32_t bits = candidate_bits()[byte] & (0xFFu >> (7 - (last & 7)));
    while (bits == 0) {
        if (--byte < 0) return -1;
        bits = candidate_bits()[byte];
    }
    return 8 * byte + 31 - __builtin_clz(bits);
}

// Codes of the lap still to take from `cursor` (a fresh lap stands at its origin).
int32_t lap_codes_left() {
    const int32_t left = engine.cursor - engine.scan_origin;
    return left > 0 ? left : left + engine.code_space;
}

// Codes from `cursor` to the next candidate in lap order (wrapping past code 0), or INT32_MAX.
int64_t codes_to_next_candidate() {
    const int32_t below = highest_candidate_below(engine.cursor);
    if (below >= 0) return engine.cursor - below;
    const int32_t top = highest_candidate_below(engine.code_space);
    if (top < 0) return INT32_MAX;
    return static_cast<int64_t>(engine.cursor) + engine.code_space - top;
}

// Moves the cursor `codes` on in lap order, with the digits and scaled tally of its code.
void advance_lap(int64_t codes) {
    int64_t code = engine.cursor - codes;
    if (code < 0) code += engine.code_space;
    engine.cursor = static_cast<int32_t>(code);
    split_index(engine.cursor, engine.positions, engine.colours, engine.code_digits, engine.colour_tally, tally_unit);
    engine.code_digits[engine.positions] = 0;  // past the first step of a sweep the stop digit is spent
}

bool jump_between_candidates(int32_t budget) {
    int64_t units = budget;
    while (units > 0) {
        int64_t codes = codes_to_next_candidate();
        const bool reaches_candidate = codes <= lap_codes_left();
        if (!reaches_candidate) codes = lap_codes_left();
        if (codes > units) {
            advance_lap(units);
            return false;
        }
        advance_lap(codes);
        units -= codes;
        if (reaches_candidate && code_is_admissible()) {
            candidate_probe().place();
            try_code();
        }
        if (engine.cursor == engine.scan_origin) return true;
    }
    return false;
}

// Some calls are worked out from their last code back. The code-by-code lap
// ends a call holding the best of the record the call began with and the
// codes of the call, the last of them among equals; taken from the call's
// last code back, a code need only rank above the codes after it, and once
// one ranks so high that no earlier code can pass it, the search ends there.
//
// That pays in two kinds of call:
//   - a call of a lap that visits only candidates, ending before the bound's
//     first candidate while the record does not match the bound yet. The
//     jumps would take nothing on the way (every candidate there ranks below
//     the first one), but the record must be the code-by-code lap's, so the
//     codes are tried with their own worst cases. None of them beats the
//     bound's worst case, and none that reaches it is a candidate, so a code
//     with that worst case and the most parts a code that is no candidate can
//     have ends the search;
//   - a call in which the candidate bound rejects, on a set so small that a
//     code that is no candidate can split it into single records. No
//     candidate does (the lap would visit only candidates), so such a code
//     ranks highest of all, and the last of them in the call is its result:
//     on small sets most codes are rejected, and this stops at the first one
//     met from the end instead of trying all the others as well.
struct LapRecord {
    int32_t code, worst, parts, flag;
};

// Ranks above `r`, or with `ties` at least as high.
bool ranks_above(const PartitionOutcome& outcome, int32_t flag, const LapRecord& r, bool ties) {
    if (outcome.worst != r.worst) return outcome.worst < r.worst;
    if (flag != r.flag) return flag > r.flag;
    return ties ? outcome.parts >= r.parts : outcome.parts > r.parts;
}

// The most parts of a guess that is no candidate, with worst case `worst`:
// one part holds `worst` candidates, and of the pairs of exact and total hits
// none answers n - 1 exact with n total, and only a candidate n exact.
int32_t most_parts_with_worst(int32_t worst) {
    const int32_t n = engine.positions;
    const int32_t answers = (n + 1) * (n + 2) / 2 - 2;
    const int32_t by_count = search_session().record_count - worst + 1;
    return by_count < answers ? by_count : answers;
}

// How a call taken from its last code back rejects codes, and which code ends it.
struct BackwardRule {
    bool candidate_limits;  // the candidate bound rejects, as it does in the lap
    int32_t stop_worst;     // a code with at most this worst case
    int32_t stop_parts;     // and at least this many parts ends the search
};

// The best of the call so far, tried from the call's last code back.
class BackwardBest {
public:
    explicit BackwardBest(const BackwardRule& rule)
        : best_{engine.current_code, engine.best_worst, engine.best_part_count, engine.best_is_candidate},
          rule_(rule) {}
    // The rejection bound for a code, or -1 when it cannot win.
    int32_t bound(bool is_candidate) const {
        if (!rule_.candidate_limits) return best_.worst;
        const int32_t limit = is_candidate ? candidate_bound().worst : candidate_bound().worst - 1;
        if (limit < least_worst()) return -1;
        return limit < best_.worst ? limit : best_.worst;
    }
    // Takes `code` if it wins; true when no earlier code of the call can win any more.
    bool consider(int32_t code, const PartitionOutcome& outcome) {
        if (outcome.rejected) return false;
        const int32_t flag = evaluated_flag();
        if (!ranks_above(outcome, flag, best_, !taken_)) return false;
        best_ = {code, outcome.worst, outcome.parts, flag};
        taken_ = true;
        return best_.worst <= rule_.stop_worst && best_.parts >= rule_.stop_parts;
    }
    void store() const {
        engine.current_code = best_.code;
        engine.best_worst = best_.worst;
        engine.best_part_count = best_.parts;
        engine.best_is_candidate = best_.flag;
    }

private:
    LapRecord best_;
    bool taken_ = false;  // a code of this call: an earlier one must then rank above it
    BackwardRule rule_;
};

// Bit k: whether code `low` + k is a candidate, for k below `run` (at most 32).
uint32_t run_candidates(int32_t low, int32_t run) {
    uint32_t bits = 0;
    const int32_t high = low + run - 1;
    if (engine.list_mode != 0) {
        const int32_t count = search_session().record_count;
        // The list descends; the test against `high` keeps the shift in range whatever it holds.
        for (int32_t i = list_entries_above(high, count); i < count && engine.candidate_list[i] >= low; ++i)
            if (engine.candidate_list[i] <= high) bits |= 1u << (engine.candidate_list[i] - low);
        return bits;
    }
    return static_cast<uint32_t>(candidate_window(low, high) & ((uint64_t{1} << run) - 1));
}

// Codes `code` .. `code` + `run` - 1 of one block, from `x` at position 0 up,
// with `digits` 1 .. n-1 and `rest` (16 x the colour counts of those
// positions) the block's own; true when the search may stop. With the table's
// columns loaded the block evaluation takes them, else each is evaluated alone.
bool take_block_backward(int32_t code, int32_t x, int32_t run, int32_t* digits, const int32_t* rest, bool columns,
                         BackwardBest& best) {
    const int32_t limit = tally_unit * repeat_limit();
    for (int32_t c = 0; c < engine.colours; ++c)
        if (rest[c] > limit) return false;
    if (columns) {
        set_block_rest(digits, rest);
        const int32_t candidate = best.bound(true), other = best.bound(false);
        if (block_rejects_every_guess(candidate > other ? candidate : other)) return false;
    }
    const uint32_t candidates = run_candidates(code, run);
    for (int32_t k = 0; k < run; ++k, ++x, ++code) {
        if (rest[x] + tally_unit > limit) continue;
        const int32_t bound = best.bound((candidates >> k & 1) != 0);
        if (bound < 0) continue;
        PartitionOutcome outcome;
        if (columns) {
            if (block_guess_rejected(x, bound)) continue;
            outcome = evaluate_block_guess(x, bound, engine.partition_table);
        } else {
            digits[0] = x;
            GuessPattern guess;
            pattern_from_digits(digits, engine.positions, engine.colours, guess);
            outcome =
                evaluate_guess(guess, table_records(), search_session().record_count, bound, engine.partition_table);
        }
        if (best.consider(code, outcome)) return true;
    }
    return false;
}

// Digits 1 .. n-1 and their counts on to the next block up (past the top of
// the code space, to the block of code 0).
void next_block_up(int32_t* digits, int32_t* rest) {
    for (int32_t p = 1; p < engine.positions; ++p) {
        rest[digits[p]] -= tally_unit;
        if (++digits[p] < engine.colours) {
            rest[digits[p]] += tally_unit;
            return;
        }
        digits[p] = 0;
        rest[0] += tally_unit;
    }
}

void take_best_of_call(int32_t first_code, int32_t codes, const BackwardRule& rule) {
    BackwardBest best(rule);
    const bool columns = load_block_columns();
    int32_t code = first_code - codes + 1;
    if (code < 0) code += engine.code_space;
    int32_t digits[digit_slots], rest[max_colours];
    split_index(code, engine.positions, engine.colours, digits, rest, tally_unit);
    rest[digits[0]] -= tally_unit;  // position 0 varies within the block
    int32_t x = digits[0];
    for (int32_t left = codes; left > 0;) {
        int32_t run = engine.colours - x;  // to the top of the block
        if (run > left) run = left;
        if (take_block_backward(code, x, run, digits, rest, columns, best)) break;
        left -= run;
        code += run;
        if (code == engine.code_space) code = 0;
        x = 0;
        next_block_up(digits, rest);
    }
    best.store();
}

// The next `budget` codes of the lap (at most to its end), taken from the
// last of them back; true when the lap is done.
bool take_call_backward(int32_t budget, const BackwardRule& rule) {
    const int32_t codes = budget < lap_codes_left() ? budget : lap_codes_left();
    const int32_t first_code = engine.cursor == 0 ? engine.code_space - 1 : engine.cursor - 1;
    advance_lap(codes);
    take_best_of_call(first_code, codes, rule);
    return engine.cursor == engine.scan_origin;
}

// Whether this call goes from its last code back because a code that is no
// candidate and splits the set into single records ranks highest of all:
// the candidate bound rejects (so no candidate splits it so), and the set is
// small enough that such a code may exist. Laps whose codes share outcomes
// by colour classes keep to lap order: the classes save more there.
bool singles_end_call() {
    return candidate_bound_applies() && !only_candidates_in_lap() && !lap_has_colour_classes() && least_worst() == 1 &&
           search_session().record_count <= most_parts_with_worst(1);
}

void continue_lap(int32_t* status) {
    const int32_t budget = status[VOREL_STATUS_RESULT];
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    // A lap from an origin outside the code space could never end.
    if (!search_continues(VOREL_STRATEGY_CODE_SPACE_SCAN) || !sweep_position_intact() || engine.scan_origin < 0 ||
        engine.scan_origin >= engine.code_space) {
        forget_lap_columns();
        return end_without_open_search(status);
    }
    least_worst() = least_possible_worst();
    decide_candidate_bound(budget);
    bool lap_done = false;
    if (budget > 0 && singles_end_call()) {
        lap_done = take_call_backward(budget, {true, 1, search_session().record_count});
    } else if (!only_candidates_in_lap()) {
        lap_done = step_through_codes(budget);
    } else if (candidate_bound_applies()) {
        lap_done = jump_between_candidates(budget);
    } else if (budget > 0) {
        // The call ends before the bound's first candidate; the candidates on the way are all rejected.
        // That first candidate lies ahead in the lap, so the call ends short of the origin too. Should
        // the lap pass it without meeting it (a set the lap cannot evaluate), it still ends there.
        lap_done = take_call_backward(budget,
                                      {false, candidate_bound().worst, most_parts_with_worst(candidate_bound().worst)});
    }
    if (!lap_done) {
        keep_search_cursor();
        return;
    }
    // With no admissible code nothing was taken; current_code is reported as it stands.
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = engine.current_code;
    close_search();
}

}  // namespace

void code_space_scan(int32_t* status, int32_t a) {
    if (a != VOREL_SEARCH_PREPARE) {
        continue_lap(status);
        return;
    }
    forget_lap_columns();  // the preparation writes a new table
    if (prepare_code_table_search(status, VOREL_STRATEGY_CODE_SPACE_SCAN)) start_lap();
}

}  // namespace vorel
