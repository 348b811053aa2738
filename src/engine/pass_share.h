// A pass over the code space that the caller runs in budgeted calls, from
// the top code down: each call takes the next codes below the cursor and
// leaves the cursor, the digits and the colour tally where the next call
// goes on.
#pragma once

#include <cstdint>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"

namespace vorel {

// The codes [lo, hi) of one call.
struct PassShare {
    int32_t lo = 0;
    int32_t hi = 0;
};

// This call's share: at most `budget` codes below the cursor, none for a
// budget of 0 or less. The cursor is set to the share's top, clamped into
// the code space first: another pass may have left it anywhere.
inline PassShare take_pass_share(int32_t budget) {
    int32_t hi = engine.cursor;
    if (hi > engine.code_space) hi = engine.code_space;
    if (hi < 0) hi = 0;
    const int32_t lo = budget <= 0 ? hi : (budget < hi ? hi - budget : 0);
    engine.cursor = hi;
    return {lo, hi};
}

// After a share that was not empty: the cursor, the digits and the tally at
// its lowest code, where the next call goes on.
inline void end_pass_share(const PassShare& share) {
    engine.cursor = share.lo;
    split_index(share.lo, engine.positions, engine.colours, engine.code_digits, engine.colour_tally);
    engine.code_digits[engine.positions] = 0;  // the stop digit, spent on the first step
}

}  // namespace vorel
