// tav4 type 5: while the answers have told nothing about the open positions
// beyond which colours are out, lay the stored opening pattern over them.
#include <algorithm>

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "strategies/constructed_guess.h"
#include "strategies/knowledge_analysis.h"
#include "strategies/opening_patterns.h"
#include "strategies/strategy_calls.h"
#include "vorel.h"

namespace vorel {
namespace {

// order[s] is the pattern slot that open position number s takes: in slot
// order, or a random permutation drawn one slot at a time.
void choose_slot_order(int32_t slot_count, int32_t* order) {
    bool taken[max_positions] = {};
    for (int32_t s = 0; s < slot_count; ++s) {
        const int32_t rank = engine.randomize ? random_below(slot_count - s) : 0;
        const int32_t slot = nth_available(slot_count, rank, [&](int32_t i) { return !taken[i]; });
        order[s] = slot < 0 ? s : slot;
        if (slot >= 0) taken[slot] = true;
    }
}

// actual[s] is the colour relative colour s becomes: the lowest live colour
// still free, or a random one. Always min(open, live) steps, also when the
// pattern uses fewer relative colours, so that the number of draws is fixed.
void map_relative_colours(int32_t colours, int32_t* actual) {
    bool given[max_colours] = {};
    const int32_t steps = std::min(engine.open_positions, engine.live_colours);
    for (int32_t s = 0; s < steps; ++s) {
        const int32_t rank = engine.randomize ? random_below(engine.live_colours - s) : 0;
        const int32_t colour =
            nth_available(colours, rank, [&](int32_t c) { return !engine.colour_excluded[c] && !given[c]; });
        actual[s] = colour < 0 ? 0 : colour;
        if (colour >= 0) given[colour] = true;
    }
}

}  // namespace

void opening_guess(int32_t* status) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    if (analyse_knowledge() != knowledge_untouched) return;
    const uint8_t byte = pattern_byte(engine.live_colours, engine.open_positions, engine.repeat_cap);
    if (byte == no_pattern) return;

    // A pattern byte exists only for 1..8 open positions, so every array below is in bounds.
    const int32_t open = engine.open_positions;
    const int32_t positions = std::clamp(engine.positions, 0, max_positions);
    const int32_t colours = std::clamp(engine.colours, 0, max_colours);
    int32_t slots[max_positions];
    decode_pattern(byte, open, slots);
    int32_t order[max_positions];
    choose_slot_order(open, order);
    int32_t actual[max_positions] = {};
    map_relative_colours(colours, actual);

    int32_t digits[max_positions];
    int32_t next_open = 0;
    for (int32_t p = 0; p < positions; ++p) {
        if (engine.position_fixed[p]) {
            digits[p] = engine.fixed_colour[p];
        } else {
            // Relative colours are below min(open, live) by the table's construction.
            const int32_t relative = next_open < open ? slots[order[next_open++]] : 0;
            digits[p] = actual[relative];
        }
    }
    hand_back_guess(status, digits, positions);
}

}  // namespace vorel
