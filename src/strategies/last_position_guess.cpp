// tav4 type 6: with one position open and the candidates spread evenly over
// the colours still possible there, test several of those colours at once by
// moving them onto fixed positions, whose colours are known and free to lend.
#include <algorithm>

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "strategies/constructed_guess.h"
#include "strategies/knowledge_analysis.h"
#include "strategies/strategy_calls.h"
#include "vorel.h"

namespace vorel {
namespace {

// Colour marks, kept in colour_tally.
constexpr int32_t mark_free = 0;
constexpr int32_t mark_unavailable = 1;
constexpr int32_t mark_tested = 2;

// Walks fixed_count as a list of fixed positions grouped by colour and returns
// the colour of the position of rank `rank`, walking colours upward or downward.
// -1 when fewer positions remain (never with a consistent analysis).
int32_t colour_of_fixed_rank(int32_t colours, int32_t rank, bool downward) {
    for (int32_t i = 0; i < colours; ++i) {
        const int32_t c = downward ? colours - 1 - i : i;
        if (engine.fixed_count[c] > rank) return c;
        rank -= engine.fixed_count[c];
    }
    return -1;
}

// Each given-up colour leaves one fixed position free for a tested colour.
void give_up_fixed_colours(int32_t positions, int32_t colours, int32_t given_up) {
    int32_t* mark = engine.colour_tally;
    for (int32_t i = 0; i < given_up; ++i) {
        const int32_t rank = engine.randomize ? random_below(positions - 1 - i) : 0;
        const int32_t c = colour_of_fixed_rank(colours, rank, true);
        if (c < 0) continue;
        --engine.fixed_count[c];
        mark[c] = mark_unavailable;
    }
}

void choose_tested_colours(int32_t colours, int32_t tested) {
    int32_t* mark = engine.colour_tally;
    int32_t free_count = 0;
    for (int32_t c = 0; c < colours; ++c) free_count += mark[c] == mark_free;
    for (int32_t i = 0; i < tested; ++i) {
        int32_t rank = 0;
        if (engine.randomize) rank = random_below(free_count--);
        const int32_t c = nth_available(colours, rank, [&](int32_t x) { return mark[x] == mark_free; });
        if (c < 0) continue;
        ++engine.fixed_count[c];
        mark[c] = mark_tested;
    }
}

// The colour for the open position: any live colour that is not being tested
// elsewhere, a given-up one included.
int32_t colour_for_open_position(int32_t colours, int32_t tested) {
    const int32_t* mark = engine.colour_tally;
    const int32_t rank = engine.randomize ? random_below(engine.live_colours - tested) : 0;
    const int32_t c =
        nth_available(colours, rank, [&](int32_t x) { return !engine.colour_excluded[x] && mark[x] != mark_tested; });
    return c < 0 ? 0 : c;
}

// Lays the colours left in fixed_count over the fixed positions, from the
// highest-numbered one down.
void fill_fixed_positions(int32_t positions, int32_t colours, int32_t* digits) {
    int32_t i = 0;
    for (int32_t p = positions - 1; p >= 0; --p) {
        if (!engine.position_fixed[p]) continue;
        const int32_t rank = engine.randomize ? random_below(positions - 1 - i) : 0;
        ++i;
        const int32_t c = colour_of_fixed_rank(colours, rank, false);
        digits[p] = c < 0 ? 0 : c;
        if (c >= 0) --engine.fixed_count[c];
    }
}

}  // namespace

void last_position_guess(int32_t* status) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    if (analyse_knowledge() != knowledge_untouched || engine.open_positions != 1) return;
    const int32_t positions = std::clamp(engine.positions, 0, max_positions);
    const int32_t colours = std::clamp(engine.colours, 0, max_colours);

    for (int32_t c = 0; c < colours; ++c) engine.colour_tally[c] = engine.colour_excluded[c];
    // Each tested colour borrows a fixed position; up to half of the live
    // colours besides the open position's own are tested at once.
    const int32_t tested = std::min((engine.live_colours - 1) / 2, positions - 1);
    give_up_fixed_colours(positions, colours, tested);
    choose_tested_colours(colours, tested);

    int32_t digits[max_positions] = {};
    const int32_t open_colour = colour_for_open_position(colours, tested);
    for (int32_t p = 0; p < positions; ++p)
        if (!engine.position_fixed[p]) digits[p] = open_colour;
    fill_fixed_positions(positions, colours, digits);
    hand_back_guess(status, digits, positions);
}

}  // namespace vorel
