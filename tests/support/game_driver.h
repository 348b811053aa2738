// Drives the exports through the chunked protocol, the way a front end does.
// Shared by tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "vorel.h"

namespace vorel::testing {

struct Status {
    int32_t words[VOREL_STATUS_WORDS];
    Status() { fill(0x5A5A5A5A); }
    void fill(int32_t value) {
        for (int32_t& w : words) w = value;
    }
    int32_t& operator[](int i) { return words[i]; }
    int32_t* data() { return words; }
};

inline int64_t code_space_of(int32_t positions, int32_t colours) {
    int64_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    return space;
}

// Start call, fill pass and build pass with the given budget per call. Returns
// the number of build-pass calls made.
inline int start_game(Status& status, int32_t positions, int32_t max_repeat, int32_t colours, int32_t flags = 0,
                      int32_t budget = 1 << 30) {
    status[0] = flags;
    tav1(status.data(), positions, max_repeat, colours);
    do {
        status[0] = budget;
        tav1(status.data(), VOREL_SETUP_FILL, 0, 0);
    } while (status[0] == VOREL_PENDING);
    int calls = 0;
    if (flags & VOREL_SETUP_SUBSET_SWEEP) {
        do {
            ++calls;
            tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
        } while (status[0] == VOREL_PENDING);
    } else {
        int64_t left = code_space_of(positions, colours);
        do {
            ++calls;
            const int32_t step = static_cast<int32_t>(left < budget ? left : budget);
            status[0] = step;
            tav1(status.data(), VOREL_SETUP_BUILD, 0, 0);
            left -= step;
        } while (left > 0);
    }
    return calls;
}

// Applies an answer; the pass length is the code space in bitset mode, the
// last reported count in list mode.
inline void apply_answer(Status& status, int32_t guess, int32_t exact, int32_t total, int64_t length,
                         int32_t budget = 1 << 30) {
    status[0] = VOREL_FILTER_START;
    tav2(status.data(), guess, exact, total);
    do {
        const int32_t step = static_cast<int32_t>(length < budget ? length : budget);
        status[0] = step > 0 ? step : 1;
        tav2(status.data(), 0, 0, 0);
        length -= step;
    } while (length > 0);
}

// Runs a tav4 search of type 0..4: preparation, then continuation calls until
// word 0 stops reading -1. Returns false when the preparation was refused
// (types 0, 2, 3: word 0 stays -1 after it).
inline bool run_search(Status& status, int32_t type, int32_t budget = 1 << 30) {
    tav4(status.data(), VOREL_SEARCH_PREPARE, type, 0);
    if (type != VOREL_STRATEGY_FREQUENCY && status[0] == VOREL_PENDING) return false;
    do {
        status[0] = budget;
        tav4(status.data(), VOREL_SEARCH_CONTINUE, type, 0);
    } while (status[0] == VOREL_PENDING);
    return true;
}

}  // namespace vorel::testing
