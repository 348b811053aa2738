#include "strategies/digit_block_evaluation.h"

#include <cstring>

#include "engine/limits.h"
#include "strategies/partial_partition.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorel {
namespace {

constexpr int32_t lane_count = 16;

// Up to this many records the parts are counted in byte counters, record by
// record with a check every few records; larger sets use partial tables.
constexpr int32_t byte_counter_records = 64;
constexpr int32_t check_every = 8;

struct DigitBlockTable {
    // column(b)[i]: byte b of record i (n digits, then 16 x each colour's
    // count); column(n + m): the mirrored cell of record i against the rest.
    uint8_t* area = nullptr;
    int32_t stride = 0;  // bytes per column: the record count rounded up to whole lane groups
    int32_t count = 0;
    int32_t positions = 0;
    int32_t colours = 0;
    // 16 x how often each colour occurs in the rest of the guess.
    uint8_t rest_count[max_colours] = {};

    uint8_t* column(int32_t b) const { return area + static_cast<int64_t>(stride) * b; }
    uint8_t* rest_cell() const { return column(positions + colours); }
    int32_t groups() const { return stride / lane_count; }
};
DigitBlockTable block;

// Zero between calls; only the cells of the records counted are ever raised.
uint8_t part_sizes[partition_side * partition_side];
PartialTables tables;

#if defined(__SSE2__)
inline __m128i load_group(const uint8_t* column, int32_t group) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(column + lane_count * group));
}
inline __m128i splat(int32_t value) { return _mm_set1_epi8(static_cast<char>(value)); }
#endif

void compute_rest_cells(const int32_t* digits) {
    const int32_t n = block.positions;
#if defined(__SSE2__)
    for (int32_t g = 0; g < block.groups(); ++g) {
        // A match reads all ones (-1) in its byte: adding it takes one off n - exact.
        __m128i cell = splat(n);
        for (int32_t p = 1; p < n; ++p) cell = _mm_add_epi8(cell, _mm_cmpeq_epi8(load_group(block.column(p), g), splat(digits[p])));
        for (int32_t c = 0; c < block.colours; ++c) {
            if (block.rest_count[c] == 0) continue;
            cell = _mm_add_epi8(cell, _mm_min_epu8(load_group(block.column(n + c), g), splat(block.rest_count[c])));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(block.rest_cell() + lane_count * g), cell);
    }
#else
    for (int32_t i = 0; i < block.count; ++i) {
        uint32_t cell = static_cast<uint32_t>(n);
        for (int32_t p = 1; p < n; ++p) cell -= block.column(p)[i] == digits[p];
        for (int32_t c = 0; c < block.colours; ++c) {
            const uint8_t r = block.column(n + c)[i], g = block.rest_count[c];
            cell += r < g ? r : g;
        }
        block.rest_cell()[i] = static_cast<uint8_t>(cell);
    }
#endif
}

// The mirrored cells of the records of lane group `group` against guess (x, rest).
#if defined(__SSE2__)
inline __m128i group_cells(int32_t x, int32_t group) {
    const __m128i colour_x = load_group(block.column(block.positions + x), group);
    const __m128i not_above = _mm_cmpeq_epi8(_mm_subs_epu8(colour_x, splat(block.rest_count[x])), _mm_setzero_si128());
    const __m128i total_hit = _mm_andnot_si128(not_above, splat(16));
    const __m128i exact_hit = _mm_cmpeq_epi8(load_group(block.column(0), group), splat(x));  // -1 on a hit
    return _mm_add_epi8(_mm_add_epi8(load_group(block.rest_cell(), group), total_hit), exact_hit);
}

inline void store_group_cells(int32_t x, int32_t group, uint8_t* cells) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), group_cells(x, group));
}

// The 16 cells of a group into the four partial tables, straight from the register.
inline void count_group(__m128i cells) {
#if defined(__x86_64__)
    const uint64_t halves[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(cells)),
                                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(cells, cells)))};
    for (const uint64_t half : halves)
        for (int32_t j = 0; j < 8; ++j) ++tables.cell[j & 3][(half >> (8 * j)) & 0xFF];
#else
    alignas(16) uint8_t bytes[lane_count];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), cells);
    for (int32_t j = 0; j < lane_count; ++j) ++tables.cell[j & 3][bytes[j]];
#endif
}
#else
inline void store_group_cells(int32_t x, int32_t group, uint8_t* cells) {
    const uint8_t* first_digit = block.column(0);
    const uint8_t* colour_x = block.column(block.positions + x);
    const uint8_t rest_x = block.rest_count[x];
    for (int32_t j = 0; j < lane_count; ++j) {
        const int32_t i = lane_count * group + j;
        cells[j] = static_cast<uint8_t>(block.rest_cell()[i] + (colour_x[i] > rest_x ? 16 : 0) - (first_digit[i] == x));
    }
}
#endif

// Small sets: every cell first, then the parts in byte counters.
PartitionOutcome count_in_bytes(int32_t x, int32_t reject_above, int32_t* partition) {
    const int32_t n = block.positions;
    const int32_t count = block.count;
    alignas(16) uint8_t cells[byte_counter_records];
    for (int32_t g = 0; g < block.groups(); ++g) store_group_cells(x, g, cells + lane_count * g);
    // A part never shrinks, so checking the bound every few records rejects
    // exactly the guesses a record-by-record check would.
    int32_t worst = 0, parts = 0, counted = 0;
    while (counted < count && worst <= reject_above) {
        const int32_t stop = counted + check_every < count ? counted + check_every : count;
        for (; counted < stop; ++counted) {
            const int32_t part = ++part_sizes[cells[counted]];
            parts += part == 1;
            worst = part > worst ? part : worst;
        }
    }
    for (int32_t i = 0; i < counted; ++i) part_sizes[cells[i]] = 0;
    if (worst > reject_above) return {worst, parts, true};
    for (int32_t r = 0; r <= n; ++r) std::memset(partition + partition_side * r, 0, sizeof(int32_t) * (n + 1));
    for (int32_t i = 0; i < count; ++i) {
        // Columns back from n - exact to exact; a record that is no code of the
        // game (outside the protocol) is left out.
        const uint32_t row = cells[i] >> 4, mirrored = cells[i] & 15u;
        if (row <= static_cast<uint32_t>(n) && mirrored <= static_cast<uint32_t>(n))
            ++partition[partition_side * row + (n - mirrored)];
    }
    return {worst, parts, false};
}

// Larger sets: a lane group at a time into the partial tables.
PartitionOutcome count_in_tables(int32_t x, int32_t reject_above, int32_t* partition) {
    const int32_t n = block.positions;
    const int32_t count = block.count;
    tables.clear(n, partial_table_count);
    RejectionWatch watch(reject_above);
    const int32_t whole_groups = count / lane_count;
    int32_t done = 0;
    for (int32_t g = 0; g < whole_groups; ++g) {
#if defined(__SSE2__)
        count_group(group_cells(x, g));
#else
        uint8_t cells[lane_count];
        store_group_cells(x, g, cells);
        for (int32_t j = 0; j < lane_count; ++j) ++tables.cell[j & 3][cells[j]];
#endif
        done += lane_count;
        if (watch.due(done) && watch.check(tables, n, done)) return {0, 0, true};
    }
    if (done < count) {
        alignas(16) uint8_t cells[lane_count];
        store_group_cells(x, whole_groups, cells);
        for (int32_t j = 0; done < count; ++j, ++done) ++tables.cell[0][cells[j]];
    }
    return tables.finish(n, reject_above, partition);
}

}  // namespace

int64_t digit_block_table_bytes(int32_t count, int32_t record_bytes) {
    const int64_t stride = (static_cast<int64_t>(count) + lane_count - 1) / lane_count * lane_count;
    return stride * (record_bytes + 1);
}

void load_digit_block_table(const uint8_t* records, int32_t count, int32_t positions, int32_t colours,
                            uint8_t* area) {
    const int32_t record_bytes = positions + colours;
    block.area = area;
    block.stride = (count + lane_count - 1) / lane_count * lane_count;
    block.count = count;
    block.positions = positions;
    block.colours = colours;
    for (int32_t b = 0; b < record_bytes; ++b) {
        uint8_t* column = block.column(b);
        const uint8_t* source = records + b;
        for (int32_t i = 0; i < count; ++i, source += record_bytes) column[i] = *source;
        // The lanes past the last record are computed but never counted.
        std::memset(column + count, 0, static_cast<size_t>(block.stride - count));
    }
}

void set_digit_block_rest(const int32_t* digits, const int32_t* rest_counts) {
    for (int32_t c = 0; c < block.colours; ++c) block.rest_count[c] = static_cast<uint8_t>(rest_counts[c]);
    compute_rest_cells(digits);
}

PartitionOutcome evaluate_digit_block_guess(int32_t x, int32_t reject_above, int32_t* partition) {
    if (block.count <= byte_counter_records) return count_in_bytes(x, reject_above, partition);
    return count_in_tables(x, reject_above, partition);
}

}  // namespace vorel
