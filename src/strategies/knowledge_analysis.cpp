#include "strategies/knowledge_analysis.h"

#include <algorithm>

#include "candidates/admissible_count.h"
#include "engine/engine_state.h"

namespace vorel {
namespace {

// Marks fixed positions and counts, per colour, the fixed positions holding it.
void find_open_positions(int32_t positions, int32_t colours) {
    engine.open_positions = positions;
    for (int32_t c = 0; c < max_colours; ++c) engine.fixed_count[c] = 0;
    for (int32_t p = 0; p < positions; ++p) {
        const int32_t fixed = engine.fixed_colour[p];
        if (fixed == engine.colours) {
            engine.position_fixed[p] = 0;
            continue;
        }
        engine.position_fixed[p] = 1;
        // The report only ever writes 0 .. colours here; the check keeps any other value harmless.
        if (fixed >= 0 && fixed < colours) ++engine.fixed_count[fixed];
        --engine.open_positions;
    }
}

// A colour is live when some candidate holds it at some open position.
void find_live_colours(int32_t positions, int32_t colours) {
    engine.live_colours = colours;
    for (int32_t c = 0; c < colours; ++c) {
        bool seen = false;
        for (int32_t p = 0; p < positions && !seen; ++p) seen = !engine.position_fixed[p] && engine.cell_counts[c][p];
        engine.colour_excluded[c] = seen ? 0 : 1;
        if (!seen) --engine.live_colours;
    }
}

// With nothing known beyond the excluded colours, the candidates at the open
// positions are all codes over the live colours there, and by symmetry each
// live colour stands at each open position in the same number of them.
bool spread_is_untouched(int32_t positions, int32_t colours) {
    const int32_t even =
        count_admissible(engine.open_positions, engine.repeat_cap, engine.live_colours) / engine.live_colours;
    for (int32_t p = 0; p < positions; ++p) {
        if (engine.position_fixed[p]) continue;
        for (int32_t c = 0; c < colours; ++c) {
            if (!engine.colour_excluded[c] && engine.cell_counts[c][p] != even) return false;
        }
    }
    return true;
}

}  // namespace

int32_t analyse_knowledge() {
    // Clamped to the capacities so that a game outside the limits cannot index outside the arrays.
    const int32_t positions = std::clamp(engine.positions, 0, max_positions);
    const int32_t colours = std::clamp(engine.colours, 0, max_colours);
    engine.live_colours = colours;
    find_open_positions(positions, colours);
    if (engine.open_positions == 0) return knowledge_nothing_open;
    find_live_colours(positions, colours);
    if (engine.live_colours <= 0) return knowledge_nothing_open;
    engine.repeat_cap = std::min(engine.max_repeat, engine.open_positions);
    return spread_is_untouched(positions, colours) ? knowledge_untouched : knowledge_informed;
}

}  // namespace vorel
