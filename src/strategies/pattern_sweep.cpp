/*
 * Sorts the current candidates by the answer each would give to one pattern and reports the
 * largest part, the number of non-empty parts and whether the guess was rejected. Candidates come
 * either from the bitset, highest code first, or from the recorded list. For each one the odometer
 * supplies a cell number and the counter adds one to that cell, stopping the pass as soon as a
 * part grows past the bound.
 */
#include "strategies/pattern_sweep.h"

#include "engine/engine_state.h"
#include "engine/limits.h"

namespace vorel {
namespace {

// The code under the sweep with its answer to the pattern kept up to date:
// every digit change moves exact and total hits by at most one each, so a
// step costs a few compares instead of a full scoring.
class ScoredOdometer {
public:
    explicit ScoredOdometer(const CanonicalPattern& pattern) : pattern_(pattern) {}

    // Position 0 is the least significant digit in base `colours`. Total hits are the sum over
    // colours of the smaller of the two tallies, so they include the exact ones.
    void place(int32_t index) {
        const int32_t n = engine.positions;
        const auto q = static_cast<uint32_t>(engine.colours);
        for (int32_t& t : tally_) t = 0;
        auto rest = static_cast<uint32_t>(index);
        for (int32_t p = 0; p < n; ++p) {
            digits_[p] = static_cast<int32_t>(rest % q);
            rest /= q;
            ++tally_[digits_[p]];
        }
        exact_ = 0;
        total_ = 0;
        for (int32_t p = 0; p < n; ++p) exact_ += digits_[p] == pattern_.digits[p];
        for (int32_t c = 0; c < engine.colours; ++c) total_ += tally_[c] < pattern_.counts[c] ? tally_[c] : pattern_.counts[c];
        at_ = index;
    }

    // Brings the odometer down to `target` (at most its current code).
    void move_to(int32_t target) {
        // Beyond this distance, decoding the code afresh replaces the walk of single steps.
        constexpr int32_t longest_walk = 16;
        if (at_ - target > longest_walk) {
            place(target);
            return;
        }
        while (at_ > target) step();
    }

    int32_t cell() const { return partition_side * total_ + exact_; }

private:
    // Both tally compares must come before their updates: giving up a colour loses a hit only if
    // the pattern had a match for that copy, and gaining one adds a hit only while the pattern has
    // copies left.
    void change(int32_t p, int32_t from, int32_t to) {
        exact_ += (pattern_.digits[p] == to) - (pattern_.digits[p] == from);
        total_ -= tally_[from] <= pattern_.counts[from];
        --tally_[from];
        total_ += tally_[to] < pattern_.counts[to];
        ++tally_[to];
        digits_[p] = to;
    }

    // Subtracts one with borrow: with six colours and last_colour 5, digits 0,0,3 (code 108)
    // become 5,5,2 (code 107). Code 0 must not be stepped, as no digit could end the loop.
    void step() {
        const int32_t last = engine.last_colour;
        int32_t p = 0;
        while (digits_[p] == 0) {
            change(p, 0, last);
            ++p;
        }
        change(p, digits_[p], digits_[p] - 1);
        --at_;
    }

    const CanonicalPattern& pattern_;
    int32_t digits_[max_positions] = {};
    int32_t tally_[max_colours] = {};
    int32_t exact_ = 0;
    int32_t total_ = 0;
    int32_t at_ = 0;
};

// Record-by-record counting with immediate rejection (the definition).
class PartCounter {
public:
    // Clears just the cells with total and exact hits up to `positions`. The caller's array keeps
    // the counts afterwards, partial ones after a rejection.
    PartCounter(int32_t reject_above, int32_t* partition) : bound_(reject_above), partition_(partition) {
        const int32_t n = engine.positions;
        for (int32_t r = 0; r <= n; ++r)
            for (int32_t e = 0; e <= n; ++e) partition_[partition_side * r + e] = 0;
    }

    // Returns false once the guess is rejected.
    bool add(int32_t cell) {
        const int32_t part = ++partition_[cell];
        parts_ += part == 1;
        if (part > worst_) worst_ = part;
        // A part equal to the bound still passes.
        return worst_ <= bound_;
    }

    PartitionOutcome outcome() const { return {worst_, parts_, worst_ > bound_}; }

private:
    int32_t bound_;
    int32_t* partition_;
    int32_t worst_ = 0;
    int32_t parts_ = 0;
};

PartitionOutcome sweep_bitset(const CanonicalPattern& pattern, PartCounter& counter) {
    const int32_t top = engine.code_space - 1;
    const uint8_t* bits = candidate_bits();
    ScoredOdometer odometer(pattern);
    odometer.place(top);
    for (int32_t byte_index = top >> 3; byte_index >= 0; --byte_index) {
        uint32_t byte = bits[byte_index];
        // For a code space of 10, top is 9 and the mask is 3, keeping codes 8 and 9.
        if (byte_index == top >> 3) byte &= (2u << (top & 7)) - 1;  // no codes past code_space
        while (byte != 0) {
            // Taking the highest set bit first keeps the targets descending, as move_to needs.
            const int32_t bit = 31 - __builtin_clz(byte);
            byte &= ~(1u << bit);
            odometer.move_to(byte_index * 8 + bit);
            if (!counter.add(odometer.cell())) return counter.outcome();
        }
    }
    return counter.outcome();
}

PartitionOutcome walk_list(const CanonicalPattern& pattern, PartCounter& counter) {
    const int32_t count = engine.candidate_count < candidate_list_capacity ? engine.candidate_count
                                                                            : candidate_list_capacity;
    ScoredOdometer odometer(pattern);
    for (int32_t i = 0; i < count; ++i) {
        // Entries are decoded one by one, so their order does not matter.
        odometer.place(engine.candidate_list[i]);
        if (!counter.add(odometer.cell())) break;
    }
    return counter.outcome();
}

}  // namespace

PartitionOutcome evaluate_pattern_by_sweep(const CanonicalPattern& pattern, int32_t reject_above, int32_t* partition) {
    PartCounter counter(reject_above, partition);
    return engine.list_mode != 0 ? walk_list(pattern, counter) : sweep_bitset(pattern, counter);
}

}  // namespace vorel
