// Kernel for small candidate sets: with a handful of records the cost of a
// guess lies in clearing and summing counter tables, not in the records. Here
// each record's cell is computed alone and the parts are counted among the
// cells themselves, so a guess costs little more than its records.
#include <cstring>

#include "engine/state_capacities.h"
#include "evaluation/kernel_scratch.h"
#include "evaluation/partition_kernels.h"
#include "simd/small_set_cells_sse2.h"
#include "simd/vector_paths.h"

namespace vorel {
namespace {

#if !defined(VOREL_HAVE_SSE2)
// 16 x total + exact, record by record.
inline uint32_t direct_cell(const uint8_t* r, const GuessPattern& guess) {
    uint32_t cell = 0;
    for (int32_t p = 0; p < guess.positions; ++p) cell += r[p] == guess.bytes[p];
    for (int32_t b = guess.positions; b < guess.record_bytes; ++b)
        cell += r[b] < guess.bytes[b] ? r[b] : guess.bytes[b];
    return cell;
}
#endif

}  // namespace

PartitionOutcome evaluate_guess_small(const GuessPattern& guess, const uint8_t* records, int32_t count,
                                      int32_t reject_above, int32_t* partition, KernelScratch& scratch) {
    const int32_t n = guess.positions;
    const int32_t records_here = count < small_set_records ? count : small_set_records;
    uint32_t cells[small_set_records];
#if defined(VOREL_HAVE_SSE2)
    small_set_cells_sse2(guess, records, records_here, cells);
#else
    for (int32_t i = 0; i < records_here; ++i) cells[i] = direct_cell(records + i * guess.record_bytes, guess) & 0xFFu;
#endif
    // Record by record, as the definition has it: a part grows by one with each
    // record of its answer, and the guess is rejected at the first that passes the
    // bound. The counters are put back to zero cell by cell, never cleared whole.
    uint8_t* part_sizes = scratch.part_sizes;
    int32_t worst = 0, parts = 0, counted = 0;
    bool rejected = false;
    while (counted < records_here && !rejected) {
        const int32_t part = ++part_sizes[cells[counted++]];
        parts += part == 1;
        if (part > worst) {
            worst = part;
            rejected = worst > reject_above;
        }
    }
    for (int32_t i = 0; i < counted; ++i) part_sizes[cells[i]] = 0;
    if (rejected) return {worst, parts, true};
    for (int32_t r = 0; r <= n; ++r) std::memset(partition + partition_side * r, 0, sizeof(int32_t) * (n + 1));
    for (int32_t i = 0; i < records_here; ++i) {
        const uint32_t row = cells[i] >> 4, column = cells[i] & 15u;
        if (row <= static_cast<uint32_t>(n) && column <= static_cast<uint32_t>(n)) ++partition[cells[i]];
    }
    return {worst, parts, false};
}

}  // namespace vorel
