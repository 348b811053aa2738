// Sets of one lane group (at most 16 records) in the block evaluation of
// evaluation/ (block_evaluation.h) on SSE2: the parts are counted among the
// cells themselves in one register, with no counters at all. Included by
// block_evaluation.cpp alone, in its unnamed namespace (see
// block_cells_sse2.h).
#pragma once

#include "simd/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)

#include <emmintrin.h>

#include <cstdint>
#include <utility>

#include "evaluation/block_table.h"
#include "evaluation/partition_evaluation.h"
#include "simd/block_cells_sse2.h"

namespace vorel {
namespace {

// The shift count as a template argument: a byte shift takes an immediate,
// and some translations of it are macros that a fold expression cannot hold.
template <int K>
inline __m128i shifted_left(__m128i v) {
    return _mm_slli_si128(v, K);
}

// For each record the kernel counts the earlier records in the same cell,
// comparing the cells with themselves shifted by 1 .. 15 lanes. A part of m
// records holds one record with m - 1 earlier ones and exactly one with none:
// the largest count plus one is the worst case, and the records with none are
// the parts. The lanes shifted in read 0, which no valid cell is (16 x total +
// n - exact is 0 only for n exact hits and no total hit), and a lane never
// sees the lanes above it, so the lanes past the last record change nothing
// below them.
template <int... K>
inline __m128i earlier_in_same_cell(__m128i cells, std::integer_sequence<int, K...>) {
    // Two sums, so that the comparisons do not wait on one another's subtraction.
    __m128i earlier[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    ((earlier[K & 1] = _mm_sub_epi8(earlier[K & 1], _mm_cmpeq_epi8(cells, shifted_left<K + 1>(cells)))), ...);
    return _mm_add_epi8(earlier[0], earlier[1]);
}

inline int32_t largest_byte(__m128i v) {
    v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
    return _mm_cvtsi128_si32(v) & 0xFF;
}

// How the caller turns the mirrored cells of `count` records into the partition.
using WritePartition = void (*)(const uint8_t* cells, int32_t count, int32_t n, int32_t* partition);

// Shifts past the last record compare only with the zeros shifted in, so
// `shifts` need only reach count - 1.
template <int shifts>
PartitionOutcome one_group_with(const BlockTable& b, int32_t x, int32_t reject_above, int32_t* partition,
                                WritePartition write_partition) {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i valid = _mm_cmplt_epi8(lane, splat(b.count));
    const __m128i cells = group_cells(b, x, 0);
    const __m128i earlier =
        _mm_and_si128(earlier_in_same_cell(cells, std::make_integer_sequence<int, shifts>{}), valid);
    // Most guesses are rejected: a record with at least `reject_above` earlier
    // ones in its cell settles that without the largest count. A part must have
    // grown past the bound, so an empty table rejects nothing.
    if (b.count > 0 && reject_above < block_lane_count) {
        const __m128i least = splat(reject_above > 0 ? reject_above : 0);
        const __m128i over = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(earlier, least), earlier), valid);
        if (_mm_movemask_epi8(over) != 0) return {0, 0, true};
    }
    const int32_t worst = b.count > 0 ? largest_byte(earlier) + 1 : 0;
    const int32_t parts =
        byte_sum(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(earlier, _mm_setzero_si128()), valid), splat(1)));
    alignas(16) uint8_t bytes[block_lane_count];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), cells);
    write_partition(bytes, b.count, b.positions, partition);
    return {worst, parts, false};
}

// The outcome of guess (x, rest) on a set of one lane group, as
// evaluate_block_guess gives it; unless the guess is rejected,
// `write_partition` leaves its partition in `partition`.
PartitionOutcome one_group_outcome_sse2(const BlockTable& b, int32_t x, int32_t reject_above, int32_t* partition,
                                        WritePartition write_partition) {
    if (b.count <= 4) return one_group_with<3>(b, x, reject_above, partition, write_partition);
    if (b.count <= 8) return one_group_with<7>(b, x, reject_above, partition, write_partition);
    if (b.count <= 12) return one_group_with<11>(b, x, reject_above, partition, write_partition);
    return one_group_with<15>(b, x, reject_above, partition, write_partition);
}

// The records that share a rest cell end, whatever the guess's colour at
// position 0, in four cells at most: the rest's cell, one exact hit more, one
// total hit more, or both (block_evaluation.h). So a rest cell shared by m
// records gives every guess of the block a part of at least ceil(m / 4)
// records. The one-group count compares cell bytes, and these m records have
// at most four byte values among them, so the bound holds for what it counts
// however the records are made.
template <int shifts>
int32_t one_group_block_bound_with(const BlockTable& b) {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i valid = _mm_cmplt_epi8(lane, splat(b.count));
    const __m128i rest = load_group(b.rest_cell(), 0);
    const __m128i earlier = _mm_and_si128(earlier_in_same_cell(rest, std::make_integer_sequence<int, shifts>{}), valid);
    const int32_t most = largest_byte(earlier) + 1;
    return (most + 3) / 4;
}

// A lower bound on the worst case of every guess of a block whose set is one
// lane group, from the rest cells alone.
int32_t one_group_block_bound_sse2(const BlockTable& b) {
    if (b.count == 0) return 0;
    if (b.count <= 4) return 1;  // at most four records: never more than one part's worth
    if (b.count <= 8) return one_group_block_bound_with<7>(b);
    if (b.count <= 12) return one_group_block_bound_with<11>(b);
    return one_group_block_bound_with<15>(b);
}

}  // namespace
}  // namespace vorel

#endif
