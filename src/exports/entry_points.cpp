// The six exported entry points. They hold no game logic: each forwards its
// four arguments to the subsystem that owns the call and returns 0. A call of
// tav1 to tav3 without a status block has nowhere to read its budget from or
// to put its result, so it does nothing at all (tav4 decides by its type).
#include "vorel.h"

#include "candidates/candidate_calls.h"
#include "strategies/strategy_calls.h"
#include "utilities/utility_calls.h"

extern "C" {

VOREL_API int32_t VOREL_CALL tav1(int32_t* status, int32_t a, int32_t b, int32_t c) {
    if (status) vorel::setup_call(status, a, b, c);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav2(int32_t* status, int32_t guess, int32_t exact, int32_t total) {
    if (status) vorel::filter_call(status, guess, exact, total);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav3(int32_t* status, int32_t direction, int32_t scan, int32_t operation) {
    if (status) vorel::navigation_call(status, direction, scan, operation);
    return 0;
}

VOREL_API int32_t VOREL_CALL tav4(int32_t* status, int32_t a, int32_t type, int32_t b) {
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
