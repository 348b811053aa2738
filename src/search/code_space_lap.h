// What the type 3 lap (code_space_scan.cpp) keeps between its calls.
#pragma once

#include <cstdint>

#include "engine/candidate_bitset.h"
#include "engine/descending_list.h"
#include "engine/engine_state.h"
#include "search/repeat_patterns.h"
#include "search/search_session.h"

namespace vorel {

// The smallest worst case among the candidates themselves, found before the
// lap when the set is small enough to try every candidate within the
// preparation call. It ranks the lap's codes before they are evaluated: a code
// whose worst case exceeds it (or, for a code that is no candidate, reaches
// it) ranks below that best candidate, so it can never be the lap's result
// and is rejected as soon as a part grows that large.
//
// That holds for the result. The record left at the end of a call must also
// be the one the code-by-code lap has there, which may be a code the bound
// rejects, as long as the lap has not met a code that ranks as high as the
// best candidate; it meets one at the latest at `first`, the first candidate
// in lap order with that worst case.
struct CandidateBound {
    bool known;
    int32_t worst;
    int32_t first;
};

// Whether the code at `cursor` is a candidate: its bit in bitset mode. In
// list mode the table was made from the descending candidate_list, and the
// lap descends too, so a probe into the list moves along with the cursor:
// placed once per call by bisection, then advanced a step at a time.
class CandidateProbe {
public:
    void place() {
        if (engine.list_mode == 0) return;
        next_ = list_entries_above(engine.cursor, search_session().record_count);
    }
    void restart() { next_ = 0; }  // the lap passed from code 0 to the top
    bool holds_cursor() { return holds(engine.cursor); }
    // Codes asked for descend, as the lap does.
    bool holds(int32_t code) {
        if (engine.list_mode == 0) return bit_test(code);
        const int32_t count = search_session().record_count;
        while (next_ < count && engine.candidate_list[next_] > code) ++next_;
        return next_ < count && engine.candidate_list[next_] == code;
    }

private:
    int32_t next_;
};

struct CodeSpaceLap {
    CandidateBound candidate_bound;
    RepeatPatternOutcomes repeat_patterns;
    bool lap_has_colour_classes;    // found at the start of the lap
    bool call_uses_colour_classes;  // and the outcome table fits in this call
    CandidateProbe candidate_probe;
    // least_possible_worst() of the current call's table, worked out once per call.
    int32_t least_worst;
    // Whether the candidate bound rejects in the current call (code_space_scan.cpp).
    bool candidate_bound_applies;
};

}  // namespace vorel
