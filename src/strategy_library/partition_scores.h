// How each heuristic rates a partition of the candidates: a badness, the
// lower the better, in exact integers so that equal partitions always tie
// and every platform compares alike.
//
//   most parts      minus the number of non-empty parts;
//   expected size   the sum of the squared part sizes (the expected size of
//                   the part left, times the number of candidates);
//   entropy         the sum of s x log2(s) over the part sizes s, in units
//                   of 2^-24 bits: N log2 N minus it is N times the
//                   information of the answer, so the least sum carries the most.
#pragma once

#include <cstdint>
#include <vector>

#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

// log2(s) in units of 2^-24 for s >= 1, by repeated squaring of the
// mantissa in integers (no floating point, so every build gets the same bits).
int64_t fixed_log2(uint32_t s);

// s x log2(s) in units of 2^-24 bits, by table up to the largest set.
class PartWeights {
public:
    explicit PartWeights(int32_t largest);
    int64_t entropy(int32_t s) const { return entropy_[static_cast<size_t>(s)]; }

private:
    std::vector<int64_t> entropy_;
};

int64_t part_badness(Strategy strategy, int32_t size, const PartWeights& weights);

// The badness of a partition table (rows and columns 0 .. n).
int64_t partition_badness(Strategy strategy, const int32_t* partition, int32_t positions, const PartWeights& weights);

// The least badness that `count` candidates can reach in at most `parts`
// parts: the most even split, as every badness is convex in the part sizes.
int64_t least_badness(Strategy strategy, int32_t count, int32_t parts, const PartWeights& weights);

// The largest part a guess may have and still reach a badness below
// `bound` with `count` candidates (every other part a single candidate at best).
int32_t largest_part_below(Strategy strategy, int32_t count, int64_t bound, const PartWeights& weights);

}  // namespace vorel::strategy_library::detail
