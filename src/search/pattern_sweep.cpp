#include "search/pattern_sweep.h"

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "evaluation/partial_partition.h"
#include "search/candidate_blocks.h"
#include "search/search_scratch.h"

namespace vorel {
namespace {

// The part of the answer that depends on positions 1 .. n-1 (the block's):
// a block holds the q codes that differ only at position 0, and the answer of
// each of them is the block's base plus a small per-colour delta, so the
// sweep spends a few operations per block and one table look-up per candidate.
// Its odometer keeps no tally (the block odometer of the candidate passes
// does): the score counts the colours of the few positions itself.
class BlockScorer {
public:
    explicit BlockScorer(const CanonicalPattern& pattern) : pattern_(pattern) {}

    // Places the upper digits at block `block` (its code indexes are block * q + d).
    void place(int32_t block) {
        index_to_digits(block, engine.positions - 1, engine.colours, upper_ + 1);
        block_ = block;
    }

    // Moves down to `block` (at most the current one): a few odometer steps, or a split.
    void move_to(int32_t block) {
        constexpr int32_t longest_walk = 16;
        if (block_ - block > longest_walk) {
            place(block);
            return;
        }
        const int32_t last = engine.last_colour;
        for (; block_ > block; --block_) {
            int32_t p = 1;
            while (upper_[p] == 0) upper_[p++] = last;
            --upper_[p];
        }
    }

    // Base cell index of the block, and delta[d] for position 0 holding colour d;
    // cells are counted under 16 x total + (n - exact), the column order of
    // the partial tables (partition_kernels.h).
    int32_t score_block(int32_t* delta) const {
        const int32_t n = engine.positions;
        const int32_t q = engine.colours;
        int32_t tally[max_colours] = {};
        int32_t exact = 0;
        for (int32_t p = 1; p < n; ++p) {
            ++tally[upper_[p]];
            exact += upper_[p] == pattern_.digits[p];
        }
        int32_t total = 0;
        for (int32_t c = 0; c < q; ++c) {
            const int32_t want = pattern_.counts[c];
            total += tally[c] < want ? tally[c] : want;
            delta[c] = partition_side * (tally[c] < want) - (pattern_.digits[0] == c);
        }
        return partition_side * total + (n - exact);
    }

private:
    const CanonicalPattern& pattern_;
    int32_t upper_[max_positions] = {};
    int32_t block_ = 0;
};

// The cell of one code from scratch (mirrored column, as above): list entries
// come in no sweep order.
int32_t cell_of_code(const CanonicalPattern& pattern, int32_t index) {
    const int32_t n = engine.positions;
    int32_t digits[max_positions];
    index_to_digits(index, n, engine.colours, digits);
    int32_t tally[max_colours] = {};
    int32_t exact = 0;
    for (int32_t p = 0; p < n; ++p) {
        ++tally[digits[p]];
        exact += digits[p] == pattern.digits[p];
    }
    int32_t total = 0;
    for (int32_t c = 0; c < engine.colours; ++c) total += tally[c] < pattern.counts[c] ? tally[c] : pattern.counts[c];
    return partition_side * total + (n - exact);
}

// Counts the answers over four partial tables, so that neighbouring codes
// with the same answer do not wait on each other's increment, and checks for
// rejection only when a part could have passed the bound (partial_partition.h);
// the outcome is the record-by-record one.
PartialTables& tables() { return search_scratch().sweep_tables; }

class PartCounter {
public:
    PartCounter(int32_t reject_above, int32_t* partition)
        : bound_(reject_above), partition_(partition), watch_(reject_above, engine.candidate_count) {
        tables().clear(engine.positions, partial_table_count);
    }

    // Returns false once the guess is rejected.
    bool add(int32_t cell) {
        ++tables().cell[added_ & 3][cell];
        ++added_;
        if (!watch_.due(added_)) return true;
        rejected_ = watch_.check(tables(), engine.positions, added_);
        return !rejected_;
    }

    PartitionOutcome outcome() const {
        if (rejected_) return {0, 0, true};
        return tables().finish(engine.positions, bound_, partition_);
    }

private:
    int32_t bound_;
    int32_t* partition_;
    RejectionWatch watch_;
    int32_t added_ = 0;
    bool rejected_ = false;
};

PartitionOutcome sweep_bitset(const CanonicalPattern& pattern, PartCounter& counter) {
    const int32_t blocks = candidate_blocks();
    BlockScorer scorer(pattern);
    scorer.place(blocks - 1);
    int32_t delta[max_colours];
    for (int32_t block = blocks - 1; block >= 0; --block) {
        uint32_t bits = candidate_block_bits(block);
        if (bits == 0) continue;  // empty blocks cost neither odometer steps nor scoring
        scorer.move_to(block);
        const int32_t base = scorer.score_block(delta);
        // Within a block, lowest colour first: the order of the candidates
        // changes neither the partition nor whether the guess is rejected.
        for (; bits != 0; bits &= bits - 1)
            if (!counter.add(base + delta[__builtin_ctz(bits)])) return counter.outcome();
    }
    return counter.outcome();
}

PartitionOutcome walk_list(const CanonicalPattern& pattern, PartCounter& counter) {
    const int32_t count =
        engine.candidate_count < candidate_list_capacity ? engine.candidate_count : candidate_list_capacity;
    for (int32_t i = 0; i < count; ++i)
        if (!counter.add(cell_of_code(pattern, engine.candidate_list[i]))) break;
    return counter.outcome();
}

}  // namespace

PartitionOutcome evaluate_pattern_by_sweep(const CanonicalPattern& pattern, int32_t reject_above, int32_t* partition) {
    PartCounter counter(reject_above, partition);
    return engine.list_mode != 0 ? walk_list(pattern, counter) : sweep_bitset(pattern, counter);
}

}  // namespace vorel
