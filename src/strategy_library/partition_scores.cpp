/*
 * Reduces a partition to one integer badness per heuristic and bounds that badness from the
 * candidate count. PartWeights calls the fixed-point logarithm once per size, and part_badness
 * then reads its table for entropy, so the weights must be built for a size no smaller than any
 * part asked about. The sum over a table and both bounds are built on part_badness.
 */
#include "strategy_library/partition_scores.h"

#include "engine/state_capacities.h"

namespace vorel::strategy_library::detail {

int64_t fixed_log2(uint32_t s) {
    int32_t whole = 0;
    while ((s >> whole) > 1) ++whole;
    // The mantissa s / 2^whole in [1, 2) with 30 fraction bits: its square
    // stays below 2^62.
    constexpr int32_t shift = 30;
    uint64_t x = (static_cast<uint64_t>(s) << shift) >> whole;
    int64_t result = static_cast<int64_t>(whole) << 24;
    for (int32_t bit = 23; bit >= 0; --bit) {
        // Squaring doubles the logarithm, so each round yields its next binary digit. For s = 3, x
        // starts as 1.5; the square 2.25 reaches 2, adds 2^23 (a half) and goes on as 1.125.
        x = (x * x) >> shift;
        if (x >= (uint64_t{2} << shift)) {
            x >>= 1;
            result += int64_t{1} << bit;
        }
    }
    return result;
}

PartWeights::PartWeights(int32_t largest) : entropy_(static_cast<size_t>(largest) + 1, 0) {
    for (int32_t s = 1; s <= largest; ++s) entropy_[static_cast<size_t>(s)] = s * fixed_log2(static_cast<uint32_t>(s));
}

int64_t part_badness(Strategy strategy, int32_t size, const PartWeights& weights) {
    switch (strategy) {
        case Strategy::most_parts: return size > 0 ? -1 : 0;
        case Strategy::expected_size: return static_cast<int64_t>(size) * size;
        default: return weights.entropy(size);
    }
}

int64_t partition_badness(Strategy strategy, const int32_t* partition, int32_t positions, const PartWeights& weights) {
    int64_t badness = 0;
    for (int32_t r = 0; r <= positions; ++r)
        for (int32_t e = 0; e <= r; ++e) {
            const int32_t s = partition[partition_side * r + e];
            if (s != 0) badness += part_badness(strategy, s, weights);
        }
    return badness;
}

int64_t least_badness(Strategy strategy, int32_t count, int32_t parts, const PartWeights& weights) {
    if (parts > count) parts = count;
    if (parts <= 0) return 0;
    const int32_t small = count / parts, larger = count % parts;
    return larger * part_badness(strategy, small + 1, weights) +
           (parts - larger) * part_badness(strategy, small, weights);
}

int32_t largest_part_below(Strategy strategy, int32_t count, int64_t bound, const PartWeights& weights) {
    if (strategy == Strategy::most_parts) return count;
    // The badness of one part of size s and count - s single candidates grows with s.
    int32_t low = 0, high = count;  // invariant: low passes (or is 0), high + 1 fails
    auto passes = [&](int32_t s) {
        return part_badness(strategy, s, weights) + (count - s) * part_badness(strategy, 1, weights) < bound;
    };
    if (passes(count)) return count;
    high = count - 1;
    while (low < high) {
        // Rounding up makes low = mid progress when high is low + 1. With expected_size, count 10
        // and bound 40, size 5 gives 25 + 5 = 30 and passes, 6 gives 36 + 4 = 40 and fails, so 5
        // is returned.
        const int32_t mid = low + (high - low + 1) / 2;
        if (passes(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

}  // namespace vorel::strategy_library::detail
