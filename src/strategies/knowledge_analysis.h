// What the candidate statistics tell about the positions whose colour is not
// yet fixed: which positions are open, which colours can still stand there,
// and whether the candidates there are spread exactly as if nothing beyond the
// excluded colours were known.
#pragma once

#include <cstdint>

namespace vorel {

// Outcomes of analyse_knowledge.
inline constexpr int32_t knowledge_nothing_open = -1;  // no open position, or no live colour
inline constexpr int32_t knowledge_untouched = 0;      // open positions look as if nothing were known
inline constexpr int32_t knowledge_informed = 1;       // the answers told something about them

// Reads fixed_colour, cell_counts and the game parameters; sets open_positions,
// live_colours, repeat_cap, fixed_count, position_fixed and colour_excluded
// (repeat_cap and colour_excluded only as far as the analysis gets, see the
// early returns). Uses the scratch storage of count_admissible.
int32_t analyse_knowledge();

}  // namespace vorel
