// The calls of a new game (tav1): the start call, the fill pass and the two
// build methods. setup_call picks among them.
//
// The start call keeps the engine inside its storage: a game outside the
// limits (positions 1..8, colours 1..20, code space at most 100,000,000) is
// stored as the empty game of the load state (positions, colours, code space
// and bitset size 0). Every later pass then finds no code to visit and ends at
// once, the build pass reporting 0 candidates. So every pass may rely on
// positions <= 8, colours <= 20 and code_space = colours^positions.
#pragma once

#include <cstdint>

namespace vorel {

void start_game(int32_t setup_flags, int32_t positions, int32_t max_repeat, int32_t colours);
void fill_pass(int32_t* status);
void build_by_code_sweep(int32_t* status);
void build_by_subset_sweep(int32_t* status);

// The admissible code with the lowest index, by its closed form: colour 0 on the
// k highest positions, colour 1 on the next k, and so on (k = max_repeat;
// every position colour 0 when k is 0). Meaningless, but still defined, when
// no code is admissible.
int32_t lowest_admissible_code(int32_t positions, int32_t max_repeat, int32_t colours);

}  // namespace vorel
