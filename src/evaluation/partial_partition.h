// Partial partition tables for the vector kernels.
//
// Consecutive candidates often give the same answer, and a single counter
// table would then chain every increment through a store and a reload of the
// same cell. The kernels spread consecutive records over several tables, so
// the increments run in parallel, and add the tables up at the end.
//
// Early rejection stays exact: a part never shrinks, so "some part exceeded
// the bound at some record" is the same as "the final partition has a part
// above the bound". The kernels therefore only need to stop soon, not at the
// exact record, and check the summed tables only when the bound could have
// been passed: every part grows by at most one per record, so after a check
// that found a largest part w, no part can exceed the bound within the next
// (bound - w) records.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/state_capacities.h"
#include "evaluation/partition_evaluation.h"
#include "simd/counter_clear_wasm.h"
#include "simd/partial_tables_wasm.h"

namespace vorel {

inline constexpr int32_t partial_table_count = 4;

struct PartialTables {
    // Unsigned counters: a record that is no code of the game (outside the
    // protocol) lands in some cell of the 256 and at worst wraps a counter.
    alignas(64) uint32_t cell[partial_table_count][partition_side * partition_side];

    // How many of the tables this evaluation counts in (set by clear): a
    // table set too small for one vector round takes every record in table 0 alone.
    int32_t used;

    // Cells 0 .. 17n hold every answer of an n-position game.
    void clear(int32_t n, int32_t tables) {
        used = tables;
#if defined(VOREL_HAVE_WASM_SIMD)
        for (int32_t t = 0; t < used; ++t) clear_words_wasm(cell[t], 17 * n + 1);
#else
        for (int32_t t = 0; t < used; ++t) std::memset(cell[t], 0, sizeof(uint32_t) * static_cast<size_t>(17 * n + 1));
#endif
    }

    // All tables in use is the common case: a fixed sum, which leaves the
    // loops over the cells free of an inner loop over the tables.
    uint32_t sum(int32_t index) const {
        static_assert(partial_table_count == 4);
        if (used == partial_table_count) return cell[0][index] + cell[1][index] + cell[2][index] + cell[3][index];
        uint32_t total = 0;
        for (int32_t t = 0; t < used; ++t) total += cell[t][index];
        return total;
    }

    // The vector kernels count a record under 16 x total + (n - exact): see
    // partition_kernels.h. Mirroring the column keeps each row's cells apart,
    // so the largest part is found over all columns 0 .. n of rows 0 .. n.
    int64_t largest_part(int32_t n) const {
#if defined(VOREL_HAVE_WASM_SIMD)
        if (used >= 1 && used <= partial_table_count && n >= 0 && n <= max_positions)
            return largest_summed_cell_wasm(cell, used, n);
#endif
        uint32_t worst = 0;
        for (int32_t r = 0; r <= n; ++r)
            for (int32_t e = 0; e <= n; ++e) {
                const uint32_t v = sum(partition_side * r + e);
                worst = v > worst ? v : worst;
            }
        return worst;
    }

    // Writes rows and columns 0 .. n of the summed partition, columns turned
    // back to exact hits, and rates it.
    PartitionOutcome finish(int32_t n, int32_t reject_above, int32_t* partition) const {
        int64_t worst = 0;
        int32_t parts = 0;
        for (int32_t r = 0; r <= n; ++r)
            for (int32_t e = 0; e <= n; ++e) {
                const int64_t v = sum(partition_side * r + (n - e));
                partition[partition_side * r + e] = static_cast<int32_t>(v);
                parts += v != 0;
                worst = v > worst ? v : worst;
            }
        // A rejection needs a part that grew past the bound: an empty table rejects nothing.
        return {static_cast<int32_t>(worst), parts, worst > 0 && worst > reject_above};
    }
};

// Decides when the summed tables must be looked at (see the file comment).
class RejectionWatch {
public:
    // `records`: how many the evaluation will count at most, which sets how
    // far apart the checks may lie.
    RejectionWatch(int32_t reject_above, int32_t records) : bound_(reject_above), spacing_(spacing_for(records)) {
        schedule(0, 0);
    }

    bool due(int32_t done) const { return done >= next_check_; }

    // Returns true when the guess is rejected.
    bool check(const PartialTables& tables, int32_t n, int32_t done) { return passed(tables.largest_part(n), done); }

    // The same for a kernel that keeps its own counters: `worst` is its
    // largest part after `done` records.
    bool passed(int64_t worst, int32_t done) {
        if (worst > bound_) return true;
        schedule(done, worst);
        return false;
    }

private:
    // A check costs a pass over the (n+1)^2 cells of every table, about as
    // much as counting a few dozen records; at least this many records pass
    // between two checks, which delays a rejection a little but never changes
    // it. A guess is usually rejected somewhere in the middle of a large
    // table, and the fewest counted records plus checks come with a spacing
    // that grows as the square root of the table: sqrt(16 x records), but no
    // fewer than 64.
    static int64_t spacing_for(int32_t records) {
        constexpr int64_t least = 64;
        int64_t spacing = least;
        while (spacing * spacing < 16 * static_cast<int64_t>(records)) spacing *= 2;
        return spacing;
    }

    // 32-bit counters keep the test cheap on 32-bit x86; record counts stay
    // far below 2^31, and the next check is clamped to that range.
    void schedule(int32_t done, int64_t worst) {
        const int64_t safe = static_cast<int64_t>(bound_) - worst + 1;
        const int64_t next = done + (safe > spacing_ ? safe : spacing_);
        next_check_ = next < INT32_MAX ? static_cast<int32_t>(next) : INT32_MAX;
    }

    int64_t bound_;
    int64_t spacing_;
    int32_t next_check_ = 0;
};

}  // namespace vorel
