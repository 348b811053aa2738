// The portable kernel, and the definition the vector kernels are held to:
// record by record, the part of each answer grows, and the guess is rejected
// at the first record that makes a part exceed the bound.
#include <cstring>

#include "engine/state_capacities.h"
#include "evaluation/kernel_scratch.h"
#include "evaluation/partition_kernels.h"

namespace vorel {

PartitionOutcome evaluate_guess_scalar(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                       int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions;
    const int32_t record_bytes = guess.record_bytes;
    const uint8_t* g = guess.bytes;
    // Unsigned counters: a record that is no code of the game (reachable only
    // outside the protocol) still lands in one of the 256 cells.
    uint32_t* counters = scratch.portable_counters;
    std::memset(counters, 0, sizeof scratch.portable_counters);
    int64_t worst = 0;
    int32_t parts = 0;
    bool rejected = false;
    for (int32_t i = 0; i < count && !rejected; ++i) {
        const uint8_t* r = records + static_cast<int64_t>(i) * record_bytes;
        uint32_t cell = 0;
        for (int32_t p = 0; p < n; ++p) cell += r[p] == g[p];
        for (int32_t b = n; b < record_bytes; ++b) cell += r[b] < g[b] ? r[b] : g[b];
        const uint32_t part = ++counters[cell & 0xFF];
        parts += part == 1;
        if (part > worst) {
            worst = part;
            rejected = worst > reject_above;
        }
    }
    for (int32_t r = 0; r <= n; ++r)
        for (int32_t e = 0; e <= n; ++e) {
            const int32_t index = partition_side * r + e;
            partition[index] = static_cast<int32_t>(counters[index]);
        }
    return {static_cast<int32_t>(worst), parts, rejected};
}

}  // namespace vorel
