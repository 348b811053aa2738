/*
 * Plays the engine's side of the protocol without computing anything: a start or prepare call sets
 * how much work a pass has left, and later calls take their budget off it until the scripted
 * result is due. The exports share two globals, one with the settings and counters the tests see
 * and one with the progress of the passes. Status slots are both input and output, so a budget or
 * flag is read before the slot is overwritten. A continuation makes sense only after the call that
 * set its length.
 */
#include "scripted_engine.h"

#include "vorel.h"

namespace vorel::app::testing {
namespace {

Script g_script;

// The remaining amounts may drop below zero when a last budget overshoots, which is why the passes
// test for <= 0.
struct PassState {
    int64_t code_space = 0;
    int64_t fill_left = 0;
    int64_t build_left = 0;
    int64_t filter_left = 0;
    int64_t search_left = 0;
    bool list_mode = false;
    int32_t count = 0;
    int32_t skips_left = 0;
} g_pass;

// Also keeps the count, which later becomes the length of a list-mode filter or a candidate scan.
void write_report(int32_t* status, int32_t count) {
    g_pass.count = count;
    status[VOREL_STATUS_RESULT] = count;
    status[VOREL_STATUS_CODE] = g_script.lowest;
}

}  // namespace

Script& script() { return g_script; }
// Clears the pass state too; otherwise list mode and the last count would carry over.
void reset_script() {
    g_script = Script{};
    g_pass = PassState{};
}

}  // namespace vorel::app::testing

using vorel::app::testing::g_pass;
using vorel::app::testing::g_script;
using vorel::app::testing::write_report;

extern "C" {

int32_t VOREL_CALL tav1(int32_t* status, int32_t a, int32_t b, int32_t c) {
    (void)b;
    if (a >= 1) {  // start call
        g_script.last_flags = status[0];
        g_pass.code_space = 1;
        for (int32_t p = 0; p < a; ++p) g_pass.code_space *= c;
        // Rounds up to whole bytes: 1296 codes give 162, and 9 codes would give 2.
        g_pass.fill_left = (g_pass.code_space + 7) / 8;
        g_pass.build_left = g_pass.code_space;
        g_pass.list_mode = false;
    } else if (a == VOREL_SETUP_FILL) {  // marker pass
        ++g_script.fill_calls;
        const int32_t budget = status[0];
        status[0] = VOREL_PENDING;
        if (g_script.stuck) return 0;
        // A budget of zero or less makes no progress.
        g_pass.fill_left -= budget > 0 ? budget : 0;
        if (g_pass.fill_left <= 0) status[0] = g_script.fill_never_reports_zero ? 5 : 0;
    } else {  // build pass by code sweep, counted
        g_script.build_budgets.push_back(status[0]);
        g_pass.build_left -= status[0] > 0 ? status[0] : 0;
        if (g_pass.build_left <= 0) write_report(status, g_script.count_after_setup);
    }
    return 0;
}

int32_t VOREL_CALL tav2(int32_t* status, int32_t, int32_t, int32_t) {
    if (status[0] == VOREL_FILTER_START) {
        // The length depends on the mode at the start call: the last count in list mode, the code
        // space before it.
        g_pass.filter_left = g_pass.list_mode ? g_pass.count : g_pass.code_space;
        return 0;
    }
    g_script.filter_budgets.push_back(status[0]);
    g_pass.filter_left -= status[0] > 0 ? status[0] : 0;
    if (g_pass.filter_left <= 0) write_report(status, g_script.count_after_filter);
    return 0;
}

int32_t VOREL_CALL tav3(int32_t* status, int32_t direction, int32_t scan, int32_t operation) {
    if (operation == VOREL_NAV_ENTER_LIST) {
        ++g_script.list_mode_switches;
        g_pass.list_mode = true;
        return 0;
    }
    if (operation != VOREL_NAV_MOVE) {
        status[VOREL_STATUS_CODE] = g_script.lowest + direction;  // pick
        return 0;
    }
    const bool step = scan == VOREL_NAV_STEP;
    if (step) g_pass.skips_left = g_script.skip_calls_before_found;
    if (!step) ++g_script.skip_calls;
    status[0] = VOREL_PENDING;
    if (g_script.stuck) return 0;
    // The decrement happens after the test, so a countdown of 2 lets two skip calls fail and the
    // third go on.
    if (!step && g_pass.skips_left-- > 0) return 0;
    // With a countdown of 0 the step call itself finds the code.
    if (step && g_pass.skips_left > 0) return 0;
    status[VOREL_STATUS_RESULT] = g_pass.count;
    status[VOREL_STATUS_CODE] = g_script.guess;
    return 0;
}

int32_t VOREL_CALL tav4(int32_t* status, int32_t a, int32_t type, int32_t) {
    if (type == VOREL_STRATEGY_RANDOM_SETTINGS) return 0;
    if (type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION) {
        status[0] = VOREL_PENDING;  // does not apply
        return 0;
    }
    const bool table = type == VOREL_STRATEGY_PATTERNS_TABLE || type == VOREL_STRATEGY_CANDIDATE_SCAN ||
                       type == VOREL_STRATEGY_CODE_SPACE_SCAN;
    const bool patterns = type == VOREL_STRATEGY_PATTERNS_TABLE || type == VOREL_STRATEGY_PATTERNS_SWEEP;
    if (a == VOREL_SEARCH_PREPARE) {
        if (type == VOREL_STRATEGY_FREQUENCY) {  // writes nothing
            g_pass.search_left = g_pass.code_space;
            return 0;
        }
        // Written first, so that returning at the next line leaves the mark of a refusal.
        status[0] = VOREL_PENDING;
        if (table && g_script.refuse_tables) return 0;
        status[0] = patterns ? 0 : g_pass.count;
        // The pattern types take three calls, since each of their calls counts as 1 below,
        // whatever its budget.
        g_pass.search_left = type == VOREL_STRATEGY_CODE_SPACE_SCAN ? g_pass.code_space : patterns ? 3 : g_pass.count;
        return 0;
    }
    ++g_script.search_calls;
    const int32_t budget = patterns ? 1 : status[0];
    status[0] = VOREL_PENDING;
    if (g_script.stuck) return 0;
    g_pass.search_left -= budget;
    if (g_pass.search_left <= 0) {
        status[VOREL_STATUS_RESULT] = g_pass.count;
        status[VOREL_STATUS_CODE] = g_script.guess;
    }
    return 0;
}

int32_t VOREL_CALL tav5(int32_t* values, const char*, int32_t, int32_t) {
    values[0] = VOREL_PENDING;
    return 0;
}

int32_t VOREL_CALL tav6(vorel_bitmap*, int32_t, int32_t, int32_t) { return 0; }

}  // extern "C"
