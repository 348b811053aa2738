#include "strategies/digit_block_evaluation.h"

#include <cstring>
#include <utility>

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
// A byte repeated over a register: one load from a table instead of the
// four shuffles SSE2 needs to spread a byte.
struct SplatTable {
    alignas(16) uint8_t bytes[256][lane_count];
};
constexpr SplatTable make_splat_table() {
    SplatTable table{};
    for (int32_t v = 0; v < 256; ++v)
        for (int32_t j = 0; j < lane_count; ++j) table.bytes[v][j] = static_cast<uint8_t>(v);
    return table;
}
constexpr SplatTable splat_table = make_splat_table();
inline __m128i splat(int32_t value) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(splat_table.bytes[value & 0xFF]));
}
#endif

void compute_rest_cells(const int32_t* digits) {
    const int32_t n = block.positions;
#if defined(__SSE2__)
    for (int32_t g = 0; g < block.groups(); ++g) {
        // A match reads all ones (-1) in its byte: adding it takes one off n - exact.
        __m128i cell = splat(n);
        for (int32_t p = 1; p < n; ++p) cell = _mm_add_epi8(cell, _mm_cmpeq_epi8(load_group(block.column(p), g), splat(digits[p])));
        // Colours the rest lacks add min(r, 0) = 0: cheaper to add than to branch on.
        for (int32_t c = 0; c < block.colours; ++c)
            cell = _mm_add_epi8(cell, _mm_min_epu8(load_group(block.column(n + c), g), splat(block.rest_count[c])));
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

// The partition of a guess from its mirrored cells; a record that is no code
// of the game (outside the protocol) is left out.
void write_partition(const uint8_t* cells, int32_t count, int32_t n, int32_t* partition) {
    for (int32_t r = 0; r <= n; ++r) std::memset(partition + partition_side * r, 0, sizeof(int32_t) * (n + 1));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t row = cells[i] >> 4, mirrored = cells[i] & 15u;
        if (row <= static_cast<uint32_t>(n) && mirrored <= static_cast<uint32_t>(n))
            ++partition[partition_side * row + (n - mirrored)];
    }
}

#if defined(__SSE2__)
// Sets of one lane group (at most 16 records) evaluate every guess of the
// block at once, without counters. For each record the kernel counts the
// earlier records in the same cell, comparing the cells with themselves
// shifted by 1 .. 15 lanes. A part of m records holds one record with m - 1
// earlier ones and exactly one with none: the largest count plus one is the
// worst case, and the records with none are the parts. The lanes shifted in
// read 0, which no valid cell is (16 x total + n - exact is 0 only for n exact
// hits and no total hit), and a lane never sees the lanes above it, so the
// lanes past the last record change nothing below them.
struct OneGroupOutcomes {
    bool ready = false;  // for the current rest
    int32_t worst[max_colours] = {};
    int32_t parts[max_colours] = {};
    alignas(16) uint8_t cells[max_colours][lane_count] = {};
};
OneGroupOutcomes one_group;

template <int... K>
inline __m128i earlier_in_same_cell(__m128i cells, std::integer_sequence<int, K...>) {
    __m128i earlier = _mm_setzero_si128();
    ((earlier = _mm_sub_epi8(earlier, _mm_cmpeq_epi8(cells, _mm_slli_si128(cells, K + 1)))), ...);
    return earlier;
}

inline int32_t largest_byte(__m128i v) {
    v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
    return _mm_cvtsi128_si32(v) & 0xFF;
}

inline int32_t byte_sum(__m128i v) {
    const __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
    return _mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s)));
}

// Shifts past the last record compare only with the zeros shifted in, so
// `shifts` need only reach count - 1.
template <int shifts>
void evaluate_one_group_with() {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i valid = _mm_cmplt_epi8(lane, splat(block.count));
    const __m128i one = splat(1);
    for (int32_t x = 0; x < block.colours; ++x) {
        const __m128i cells = group_cells(x, 0);
        _mm_store_si128(reinterpret_cast<__m128i*>(one_group.cells[x]), cells);
        const __m128i earlier = _mm_and_si128(earlier_in_same_cell(cells, std::make_integer_sequence<int, shifts>{}), valid);
        one_group.worst[x] = block.count > 0 ? largest_byte(earlier) + 1 : 0;
        one_group.parts[x] = byte_sum(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(earlier, _mm_setzero_si128()), valid), one));
    }
    one_group.ready = true;
}

void evaluate_one_group() {
    if (block.count <= 4) return evaluate_one_group_with<3>();
    if (block.count <= 8) return evaluate_one_group_with<7>();
    if (block.count <= 12) return evaluate_one_group_with<11>();
    evaluate_one_group_with<15>();
}

PartitionOutcome one_group_outcome(int32_t x, int32_t reject_above, int32_t* partition) {
    if (!one_group.ready) evaluate_one_group();
    const int32_t worst = one_group.worst[x], parts = one_group.parts[x];
    if (worst > 0 && worst > reject_above) return {worst, parts, true};  // a part must have grown past it
    write_partition(one_group.cells[x], block.count, block.positions, partition);
    return {worst, parts, false};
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
    while (counted < count && (worst == 0 || worst <= reject_above)) {
        const int32_t stop = counted + check_every < count ? counted + check_every : count;
        for (; counted < stop; ++counted) {
            const int32_t part = ++part_sizes[cells[counted]];
            parts += part == 1;
            worst = part > worst ? part : worst;
        }
    }
    for (int32_t i = 0; i < counted; ++i) part_sizes[cells[i]] = 0;
    if (worst > 0 && worst > reject_above) return {worst, parts, true};  // a part must have grown past it
    write_partition(cells, count, n, partition);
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
#if defined(__SSE2__)
    one_group.ready = false;
#endif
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
#if defined(__SSE2__)
    one_group.ready = false;
#endif
    for (int32_t c = 0; c < block.colours; ++c) block.rest_count[c] = static_cast<uint8_t>(rest_counts[c]);
    compute_rest_cells(digits);
}

PartitionOutcome evaluate_digit_block_guess(int32_t x, int32_t reject_above, int32_t* partition) {
#if defined(__SSE2__)
    if (block.count <= lane_count) return one_group_outcome(x, reject_above, partition);
#endif
    if (block.count <= byte_counter_records) return count_in_bytes(x, reject_above, partition);
    return count_in_tables(x, reject_above, partition);
}

}  // namespace vorel
