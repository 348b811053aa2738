#include "search/pattern_sweep.h"

#include <cstring>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "evaluation/partial_partition.h"
#include "search/candidate_blocks.h"
#include "search/search_scratch.h"

namespace vorel {
namespace {

// What a run of q blocks (q x q codes) adds: count[t][e] codes at cell
// base + 16 t - e, for the t total and e exact hits of positions 0 and 1.
struct RunCells {
    int32_t base = 0;
    uint32_t count[3][3] = {};
};

// The part of the answer that depends on positions 1 .. n-1 (the block's):
// a block holds the q codes that differ only at position 0, and the answer of
// each of them is the block's base plus a small per-colour delta, so the
// sweep spends a few operations per block and one table look-up per candidate.
// The colour counts of the upper positions, and with them the base, follow
// the odometer step by step: a step changes one digit in most blocks, and
// rescoring every block cost more than counting a full one.
class BlockScorer {
public:
    explicit BlockScorer(const CanonicalPattern& pattern) : pattern_(pattern) {}

    // Places the upper digits at block `block` (its code indexes are block * q + d).
    void place(int32_t block) {
        index_to_digits(block, engine.positions - 1, engine.colours, upper_ + 1);
        block_ = block;
        rescore();
    }

    // Moves down to `block` (at most the current one): a few odometer steps, or a split.
    // Within a run of q blocks only position 1 changes, so a move there is
    // one digit change however far it goes, and a step costs about a run.
    void move_to(int32_t block) {
        constexpr int32_t longest_walk = 16;
        if (block_ - block > longest_walk * engine.colours) {
            place(block);
            return;
        }
        while (block_ > block) {
            const int32_t low = upper_[1];
            if (block_ - block <= low) {
                change_digit(1, low - (block_ - block));
                block_ = block;
                return;
            }
            if (low > 0) {
                change_digit(1, 0);
                block_ -= low;
            }
            step_down();
        }
    }

    // The answers of the q x q codes of the run of blocks the scorer is in
    // (positions 0 and 1 free, the others as placed), counted by how many
    // total hits and exact hits positions 0 and 1 add. A colour adds a total
    // hit while it is below the pattern's count, a pair of one colour the
    // second only while it is below by two, and only the pattern's first two
    // colours add exact hits: the other colours fall into three kinds, and
    // each kind is counted at once, with no store to a counter per colour.
    RunCells run_cells() const {
        const int32_t q = engine.colours, first = pattern_.digits[0], second = pattern_.digits[1];
        const int32_t lower = upper_[1];
        const auto below = [&](int32_t colour, int32_t more) {
            return static_cast<int32_t>(tally_[colour] - (colour == lower) + more < pattern_.counts[colour]);
        };
        RunCells cells;
        cells.base = partition_side * (total_ - below(lower, 0)) + (engine.positions - (exact_ - (lower == second)));
        int32_t adding = 0, twice = 0;
        for (int32_t c = 0; c < q; ++c) {
            adding += below(c, 0);
            twice += below(c, 1);
        }
        const int32_t second_adds = below(second, 0);
        // Position 0 with colour c, position 1 with any colour.
        const auto add_colour = [&](int32_t c) {
            const int32_t adds = below(c, 0), exact = c == first;
            ++cells.count[adds + below(c, 1)][exact + (c == second)];
            int32_t others = q - 1, others_adding = adding - adds;
            if (c != second) {
                ++cells.count[adds + second_adds][exact + 1];
                --others;
                others_adding -= second_adds;
            }
            cells.count[adds + 1][exact] += static_cast<uint32_t>(others_adding);
            cells.count[adds][exact] += static_cast<uint32_t>(others - others_adding);
        };
        add_colour(first);
        int32_t rest = q - 1, rest_adding = adding - below(first, 0), rest_twice = twice - below(first, 1);
        if (second != first) {
            add_colour(second);
            --rest;
            rest_adding -= second_adds;
            rest_twice -= below(second, 1);
        }
        // The same for the rest, by kind: below by two, by one, not below.
        const int32_t by_two = rest_twice, by_one = rest_adding - rest_twice, not_below = rest - rest_adding;
        const int32_t others = q - 2;
        const int32_t adding_beside_one = adding - 1 - second_adds, adding_beside_none = adding - second_adds;
        const auto add = [&](int32_t total, int32_t exact, int32_t codes) {
            cells.count[total][exact] += static_cast<uint32_t>(codes);
        };
        add(2, 0, by_two + rest_adding * adding_beside_one);
        add(1, 0, by_one + rest_adding * (others - adding_beside_one) + not_below * adding_beside_none);
        add(0, 0, not_below * (1 + others - adding_beside_none));
        add(1 + second_adds, 1, rest_adding);
        add(second_adds, 1, not_below);
        return cells;
    }

    // Cells are counted under 16 x total + (n - exact), the column order of
    // the partial tables (partition_kernels.h): the block's base cell, and
    // delta(d) for position 0 holding colour d.
    int32_t base() const { return partition_side * total_ + (engine.positions - exact_); }
    int32_t delta(int32_t colour) const {
        return partition_side * (tally_[colour] < pattern_.counts[colour]) - (pattern_.digits[0] == colour);
    }
    // Colours other than the pattern's first that add a total hit at position 0.
    int32_t others_adding_total() const { return others_below_; }

private:
    void rescore() {
        const int32_t n = engine.positions;
        for (int32_t c = 0; c < engine.colours; ++c) tally_[c] = 0;
        exact_ = 0;
        for (int32_t p = 1; p < n; ++p) {
            ++tally_[upper_[p]];
            exact_ += upper_[p] == pattern_.digits[p];
        }
        total_ = 0;
        others_below_ = 0;
        for (int32_t c = 0; c < engine.colours; ++c) {
            const int32_t want = pattern_.counts[c];
            total_ += tally_[c] < want ? tally_[c] : want;
            others_below_ += tally_[c] < want && c != pattern_.digits[0];
        }
    }

    // One odometer step down from a block whose position 1 holds colour 0.
    void step_down() {
        const int32_t last = engine.last_colour;
        int32_t p = 1;
        while (upper_[p] == 0) {
            change_digit(p, last);
            ++p;
        }
        change_digit(p, upper_[p] - 1);
        --block_;
    }

    void change_digit(int32_t p, int32_t to) {
        const int32_t from = upper_[p];
        exact_ += (to == pattern_.digits[p]) - (from == pattern_.digits[p]);
        count_colour(from, -1);
        count_colour(to, 1);
        upper_[p] = to;
    }

    // min(t, want) and t < want, as the count t of `colour` moves by `step`.
    void count_colour(int32_t colour, int32_t step) {
        const int32_t want = pattern_.counts[colour];
        const int32_t before = tally_[colour], after = before + step;
        total_ += (after < want ? after : want) - (before < want ? before : want);
        if (colour != pattern_.digits[0]) others_below_ += (after < want) - (before < want);
        tally_[colour] = after;
    }

    const CanonicalPattern& pattern_;
    int32_t upper_[max_positions] = {};
    int32_t tally_[max_colours] = {};
    int32_t exact_ = 0, total_ = 0, others_below_ = 0;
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
        return keeps_guess();
    }

    // A block whose every code is a candidate: its q cells are the base
    // plus one total hit for `adding_total` colours, the base for the other
    // colours but the pattern's first, and base + `first_delta` for that one.
    bool add_full_block(int32_t base, int32_t adding_total, int32_t first_delta) {
        tables().cell[0][base + partition_side] += static_cast<uint32_t>(adding_total);
        tables().cell[1][base] += static_cast<uint32_t>(engine.colours - 1 - adding_total);
        tables().cell[2][base + first_delta] += 1;
        added_ += engine.colours;
        return keeps_guess();
    }

    bool add_run(const RunCells& run) {
        for (int32_t t = 0; t < 3; ++t)
            for (int32_t e = 0; e < 3; ++e)
                tables().cell[(t + e) & 3][run.base + partition_side * t - e] += run.count[t][e];
        added_ += engine.colours * engine.colours;
        return keeps_guess();
    }

    // The outcome depends on the final counts alone (a part never shrinks),
    // so where the checks fall changes only how soon a rejection is found.
    bool keeps_guess() {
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

// Whether the q blocks of the run ending at `top` all hold every code: its
// q x q bits, 24 at a time through the same 32-bit windows as
// candidate_block_bits (which reach at most three bytes past the last bit).
bool run_is_full(int32_t top) {
    const int64_t first = static_cast<int64_t>(top - engine.colours + 1) * engine.colours;
    const int64_t end = first + static_cast<int64_t>(engine.colours) * engine.colours;
    for (int64_t bit = first; bit < end; bit += 24) {
        uint32_t window;
        std::memcpy(&window, candidate_bits() + (bit >> 3), sizeof window);
        const int64_t left = end - bit;
        const uint32_t want = left >= 24 ? 0xFFFFFFu : (1u << left) - 1u;
        if (((window >> (bit & 7)) & want) != want) return false;
    }
    return true;
}

// Where the set is dense, whole runs of q blocks go at once: on a full code
// space that is one look at the scorer per q x q codes instead of q.
PartitionOutcome sweep_bitset(const CanonicalPattern& pattern, PartCounter& counter) {
    const int32_t blocks = candidate_blocks();
    BlockScorer scorer(pattern);
    scorer.place(blocks - 1);
    const int32_t q = engine.colours;
    const uint32_t full = (1u << q) - 1u;
    const int32_t first = pattern.digits[0];
    const bool runs = engine.positions >= 2;
    for (int32_t block = blocks - 1; block >= 0; --block) {
        uint32_t bits = candidate_block_bits(block);
        if (bits == 0) continue;  // empty blocks cost neither odometer steps nor scoring
        if (bits == full && runs && block % q == q - 1 && run_is_full(block)) {
            scorer.move_to(block);
            if (!counter.add_run(scorer.run_cells())) return counter.outcome();
            block -= q - 1;
            continue;
        }
        scorer.move_to(block);
        const int32_t base = scorer.base();
        if (bits == full) {
            if (!counter.add_full_block(base, scorer.others_adding_total(), scorer.delta(first)))
                return counter.outcome();
            continue;
        }
        // Within a block, lowest colour first: the order of the candidates
        // changes neither the partition nor whether the guess is rejected.
        for (; bits != 0; bits &= bits - 1)
            if (!counter.add(base + scorer.delta(__builtin_ctz(bits)))) return counter.outcome();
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
