// The six exported entry points. They hold no game logic: each forwards its
// four arguments to the subsystem that owns the call and returns 0. A call of
// tav1 to tav3 without a status block has nowhere to read its budget from or
// to put its result, so it does nothing at all (tav4 decides by its type).
#include "vorel.h"

#include "candidates/candidate_calls.h"
#include "engine/engine_state.h"
#include "strategies/strategy_calls.h"
#include "utilities/utility_calls.h"

namespace {

// The code-space lap keeps its table's columns in work_area between its
// continuation calls; any other game call may write there or change the
// table. tav5 and tav6 touch no engine state at all, so that they may come
// between the calls of any pass (and run beside a game in another thread).
void forget_lap_columns() { vorel::engine.lap_columns_loaded = 0; }

bool continues_code_space_lap(const int32_t* status, int32_t a, int32_t type) {
    return status && type == VOREL_STRATEGY_CODE_SPACE_SCAN && a != VOREL_SEARCH_PREPARE;
}

}  // namespace

extern "C" {

VOREL_API int32_t VOREL_CALL tav1(int32_t* status, int32_t a, int32_t b, int32_t c) {
    forget_lap_columns();
    if (status) vorel::setup_call(status, a, b, c);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav2(int32_t* status, int32_t guess, int32_t exact_hits, int32_t total_hits) {
    forget_lap_columns();
    if (status) vorel::filter_call(status, guess, exact_hits, total_hits);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav3(int32_t* status, int32_t direction, int32_t scan, int32_t operation) {
    forget_lap_columns();
    if (status) vorel::navigation_call(status, direction, scan, operation);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav4(int32_t* status, int32_t a, int32_t type, int32_t b) {
    if (!continues_code_space_lap(status, a, type)) forget_lap_columns();
    vorel::strategy_call(status, a, type, b);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav5(int32_t* values, const char* file_name, int32_t mode, int32_t count) {
    vorel::value_file_call(values, file_name, mode, count);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav6(vorel_bitmap* bitmap, int32_t red, int32_t green, int32_t blue) {
    vorel::bitmap_recolour(bitmap, red, green, blue);
    return 0;
}

}  // extern "C"
