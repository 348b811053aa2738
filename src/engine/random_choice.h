// The engine's pseudo-random generator, fixed to the bit so that a front
// end that seeds alike replays the same game. Its state belongs to the thread.
#pragma once

#include <cstdint>

namespace vorel {

// state = state * 22695477 + 1 (mod 2^32); returns bits 16..30 of the new state.
int32_t draw_random();

// state = seed, then one draw that is dropped.
void seed_random(uint32_t seed);

// Two draws (high then low 15 bits), also for bound 0; 0 when bound is 0, else x mod bound.
int32_t random_below(int32_t bound);

// tav4 type 10: a = 0 off, 1 on, -1 seed with seed & 0x7FFF; anything else does nothing.
void random_settings(int32_t a, int32_t seed);

}  // namespace vorel
