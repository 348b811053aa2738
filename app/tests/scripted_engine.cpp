#include "scripted_engine.h"

#include "vorel.h"

namespace vorel::app::testing {
namespace {

Script g_script;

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

void write_report(int32_t* status, int32_t count) {
    g_pass.count = count;
    status[0] = count;
    status[1] = g_script.lowest;
}

}  // namespace

Script& script() { return g_script; }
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
        g_pass.fill_left = (g_pass.code_space + 7) / 8;
        g_pass.build_left = g_pass.code_space;
        g_pass.list_mode = false;
    } else if (a == 0) {  // fill pass, marker
        ++g_script.fill_calls;
        const int32_t budget = status[0];
        status[0] = -1;
        if (g_script.stuck) return 0;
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
    if (status[0] == 0) {
        g_pass.filter_left = g_pass.list_mode ? g_pass.count : g_pass.code_space;
        return 0;
    }
    g_script.filter_budgets.push_back(status[0]);
    g_pass.filter_left -= status[0] > 0 ? status[0] : 0;
    if (g_pass.filter_left <= 0) write_report(status, g_script.count_after_filter);
    return 0;
}

int32_t VOREL_CALL tav3(int32_t* status, int32_t direction, int32_t scan, int32_t operation) {
    if (operation == 1) {
        ++g_script.list_mode_switches;
        g_pass.list_mode = true;
        return 0;
    }
    if (operation != 0) {
        status[1] = g_script.lowest + direction;  // pick
        return 0;
    }
    if (scan == 0) g_pass.skips_left = g_script.skip_calls_before_found;
    if (scan != 0) ++g_script.skip_calls;
    status[0] = -1;
    if (g_script.stuck) return 0;
    if (scan != 0 && g_pass.skips_left-- > 0) return 0;
    if (scan == 0 && g_pass.skips_left > 0) return 0;
    status[0] = g_pass.count;
    status[1] = g_script.guess;
    return 0;
}

int32_t VOREL_CALL tav4(int32_t* status, int32_t a, int32_t type, int32_t) {
    if (type == VOREL_STRATEGY_RANDOM_SETTINGS) return 0;
    if (type == VOREL_STRATEGY_OPENING || type == VOREL_STRATEGY_LAST_POSITION) {
        status[0] = -1;  // does not apply
        return 0;
    }
    const bool table = type == 0 || type == 2 || type == 3;
    if (a == 0) {
        if (type == VOREL_STRATEGY_FREQUENCY) {  // writes nothing
            g_pass.search_left = g_pass.code_space;
            return 0;
        }
        status[0] = -1;
        if (table && g_script.refuse_tables) return 0;
        status[0] = type <= 1 ? 0 : g_pass.count;
        g_pass.search_left = type == 3 || type == 4 ? g_pass.code_space : type == 2 ? g_pass.count : 3;
        return 0;
    }
    ++g_script.search_calls;
    const int32_t budget = type <= 1 ? 1 : status[0];
    status[0] = -1;
    if (g_script.stuck) return 0;
    g_pass.search_left -= budget;
    if (g_pass.search_left <= 0) {
        status[0] = g_pass.count;
        status[1] = g_script.guess;
    }
    return 0;
}

int32_t VOREL_CALL tav5(int32_t* values, const char*, int32_t, int32_t) {
    values[0] = -1;
    return 0;
}

int32_t VOREL_CALL tav6(vorel_bitmap*, int32_t, int32_t, int32_t) { return 0; }

}  // extern "C"
