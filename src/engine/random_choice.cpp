#include "engine/random_choice.h"

#include "engine/engine_state.h"
#include "vorel.h"

namespace vorel {
namespace {

// A thread that draws without being seeded starts from state 1.
thread_local uint32_t random_state = 1;

// The thread that loads the library seeds with 1 during start-up, so its first
// own draw is the second value of the sequence from state 1.
[[maybe_unused]] const bool seeded_at_load = (seed_random(1), true);

}  // namespace

int32_t draw_random() {
    random_state = random_state * 22695477u + 1u;
    return static_cast<int32_t>((random_state >> 16) & 0x7FFFu);
}

void seed_random(uint32_t seed) {
    random_state = seed;
    draw_random();
}

int32_t random_below(int32_t bound) {
    const int32_t hi = draw_random();
    const int32_t lo = draw_random();
    const int32_t x = hi * 32768 + lo;
    // A negative bound is never passed by the strategies; treat it like 0 rather than trap.
    return bound <= 0 ? 0 : x % bound;
}

void random_settings(int32_t a, int32_t seed) {
    if (a == VOREL_RANDOM_OFF) {
        engine.randomize = 0;
    } else if (a == VOREL_RANDOM_ON) {
        engine.randomize = 1;
    } else if (a == VOREL_RANDOM_SEED) {
        seed_random(static_cast<uint32_t>(seed) & VOREL_RANDOM_SEED_MASK);
    }
}

}  // namespace vorel
