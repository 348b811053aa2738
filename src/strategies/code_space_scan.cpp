// Type 3: one lap of the whole code space, from scan_origin - 1 down, through
// code 0 to code_space - 1 and on down to scan_origin; every admissible code
// is evaluated, candidate or not. Ranked by worst case (smaller), being a
// candidate (preferred), part count (larger); among equals the last in lap
// order wins. The budget of a continuation call is in codes of the lap.
#include "engine/candidate_bitset.h"
#include "engine/downward_sweep.h"
#include "engine/engine_state.h"
#include "strategies/best_guess.h"
#include "strategies/guess_searches.h"
#include "strategies/partition_evaluation.h"
#include "strategies/random_choice.h"
#include "strategies/search_preparation.h"
#include "strategies/search_session.h"
#include "vorel.h"

namespace vorel {
namespace {

constexpr int32_t tally_unit = 16;

void start_lap() {
    engine.scan_origin = engine.randomize != 0 ? random_below(engine.code_space) : 0;
    engine.cursor = engine.scan_origin;
    auto rest = static_cast<uint32_t>(engine.scan_origin);
    const auto q = static_cast<uint32_t>(engine.colours);
    for (int32_t c = 0; c < engine.colours; ++c) engine.colour_tally[c] = 0;
    for (int32_t p = 0; p < engine.positions; ++p) {
        engine.code_digits[p] = static_cast<int32_t>(rest % q);
        rest /= q;
        engine.colour_tally[engine.code_digits[p]] += tally_unit;
    }
    engine.best_is_candidate = 0;
    keep_search_cursor();
}

// The sweep digits are shared scratch: before stepping them, make sure they
// still spell the code at `cursor`, and recount the tally from them.
bool sweep_position_intact() {
    const int32_t n = engine.positions;
    int32_t index = 0;
    for (int32_t p = n - 1; p >= 0; --p) {
        const int32_t d = engine.code_digits[p];
        if (d < 0 || d >= engine.colours) return false;
        index = index * engine.colours + d;
    }
    if (index != engine.cursor) return false;
    for (int32_t c = 0; c < engine.colours; ++c) engine.colour_tally[c] = 0;
    for (int32_t p = 0; p < n; ++p) engine.colour_tally[engine.code_digits[p]] += tally_unit;
    return true;
}

bool code_is_admissible() {
    // No code holds a colour more than n times, so a larger limit is n (and 16 x limit cannot overflow).
    const int32_t repeat = engine.max_repeat < engine.positions ? engine.max_repeat : engine.positions;
    const int32_t limit = tally_unit * repeat;
    for (int32_t c = 0; c < engine.colours; ++c)
        if (engine.colour_tally[c] > limit) return false;
    return true;
}

// True when the code at `cursor` is a candidate: its bit in bitset mode; in
// list mode a bisection of the descending candidate_list the table was made of.
bool cursor_is_candidate() {
    if (engine.list_mode == 0) return bit_test(engine.cursor);
    int32_t low = 0, high = search_session.record_count;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        const int32_t entry = engine.candidate_list[mid];
        if (entry == engine.cursor) return true;
        if (entry > engine.cursor) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return false;
}

// No guess can split the candidates into more parts than there are answers
// (at most (n+1)(n+2)/2 pairs of total and exact hits), so every guess has a
// part of at least ceil(count / answers) codes. Once the best guess is a
// candidate with a worst case that small, a code that is no candidate can at
// best tie on the worst case and then loses on the candidate flag: it need not
// be evaluated. This matters for small sets, where the cost of a guess lies in
// its setup more than in its records.
bool only_candidates_can_win() {
    if (engine.best_is_candidate == 0) return false;
    const int32_t n = engine.positions;
    const int32_t answers = (n + 1) * (n + 2) / 2;
    const int32_t least_worst = (search_session.record_count + answers - 1) / answers;
    return engine.best_worst <= least_worst;
}

void try_code() {
    if (only_candidates_can_win() && !cursor_is_candidate()) return;
    const int32_t n = engine.positions;
    GuessPattern guess;
    pattern_from_digits(engine.code_digits, n, engine.colours, guess);
    const PartitionOutcome outcome =
        evaluate_guess(guess, engine.work_area + search_session.table_offset, search_session.record_count,
                       engine.best_worst, engine.partition_table);
    if (outcome.rejected) return;
    const int32_t flag = engine.partition_table[partition_side * n + n];
    const bool better = outcome.worst < engine.best_worst ||
                        (outcome.worst == engine.best_worst &&
                         (flag > engine.best_is_candidate ||
                          (flag == engine.best_is_candidate && outcome.parts >= engine.best_part_count)));
    if (!better) return;
    engine.best_is_candidate = flag;
    engine.current_code = engine.cursor;
    engine.best_worst = outcome.worst;
    engine.best_part_count = outcome.parts;
}

void continue_lap(int32_t* status) {
    const int32_t budget = status[0];
    status[0] = -1;
    // A lap from an origin outside the code space could never end.
    if (!search_continues(VOREL_STRATEGY_CODE_SPACE_SCAN) || !sweep_position_intact() || engine.scan_origin < 0 ||
        engine.scan_origin >= engine.code_space)
        return end_without_open_search(status);
    bool lap_done = false;
    for (int32_t taken = 0; taken < budget && !lap_done; ++taken) {
        if (engine.cursor == 0) sweep_start<tally_unit>(engine.code_digits, engine.colour_tally, engine.cursor);
        sweep_step<tally_unit>(engine.code_digits, engine.colour_tally, engine.cursor);
        if (code_is_admissible()) try_code();
        lap_done = engine.cursor == engine.scan_origin;
    }
    if (!lap_done) {
        keep_search_cursor();
        return;
    }
    // With no admissible code nothing was taken; current_code is reported as it stands.
    status[0] = engine.candidate_count;
    status[1] = engine.current_code;
    close_search();
}

}  // namespace

void code_space_scan(int32_t* status, int32_t a) {
    if (a != 0) {
        continue_lap(status);
        return;
    }
    if (prepare_code_table_search(status, VOREL_STRATEGY_CODE_SPACE_SCAN)) start_lap();
}

}  // namespace vorel
