// A scripted stand-in for the engine's six exports, linked into the client's
// unit tests instead of the library. It keeps just enough of each pass to
// check how the client drives it: what budgets it hands out, when it calls
// again, and what it does with what comes back.
#pragma once

#include <cstdint>
#include <vector>

namespace vorel::app::testing {

struct Script {
    // What the scripted passes report.
    int32_t count_after_setup = 1296;
    int32_t count_after_filter = 17;
    int32_t lowest = 3;
    int32_t guess = 42;
    int32_t skip_calls_before_found = 2;   // navigation: skip calls that find nothing
    bool stuck = false;                    // marker passes never end
    bool refuse_tables = false;            // type 0, 2, 3 preparations are refused
    bool fill_never_reports_zero = false;  // the fill pass ends with a wrong result

    // What the client did.
    std::vector<int32_t> build_budgets;
    std::vector<int32_t> filter_budgets;
    int32_t fill_calls = 0;
    int32_t skip_calls = 0;
    int32_t search_calls = 0;
    int32_t list_mode_switches = 0;
    int32_t last_flags = -1;
};

// The one script the exports follow; reset before each test.
Script& script();
void reset_script();

}  // namespace vorel::app::testing
