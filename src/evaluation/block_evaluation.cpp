// The block evaluation counts the parts of a guess in one of three ways, by
// the size of the set:
//   - at most 16 records (one lane group): comparisons of the cells among
//     themselves in one register, no counters at all;
//   - at most 64: byte counters, checked against the bound every 8 records;
//   - more: four partial tables, checked when a part could have passed the
//     bound (partial_partition.h).
// Up to 255 records a lower bound from the rest cells rejects most guesses
// of a block before any counting.
#include "evaluation/block_evaluation.h"

#include <cstring>
#include <utility>

#include "engine/limits.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/partial_partition.h"
#include "evaluation/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)
#include <emmintrin.h>
#endif

namespace vorel {
namespace {

constexpr int32_t lane_count = block_lane_count;

// Up to this many records the parts are counted in byte counters, which
// cannot overflow; larger sets use partial tables.
constexpr int32_t byte_counter_records = 64;

// The counting loops take the table by value: a copy of their own, which no
// store into the counters (in the same state object) can change, so its
// fields stay in registers. The paths that count nothing read it in place.
BlockTable& block() { return evaluation_scratch().block; }
uint8_t* part_sizes() { return evaluation_scratch().kernel.part_sizes; }
PartialTables& tables() { return evaluation_scratch().kernel.partial_tables; }
RestHistogram& rest_histogram() { return evaluation_scratch().rest_histogram; }

#if defined(VOREL_HAVE_SSE2)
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

void compute_rest_cells(BlockTable b, const int32_t* digits) {
    const int32_t n = b.positions;
#if defined(VOREL_HAVE_SSE2)
    for (int32_t g = 0; g < b.groups(); ++g) {
        // A match reads all ones (-1) in its byte: adding it takes one off n - exact.
        __m128i cell = splat(n);
        for (int32_t p = 1; p < n; ++p) cell = _mm_add_epi8(cell, _mm_cmpeq_epi8(load_group(b.column(p), g), splat(digits[p])));
        // Colours the rest lacks add min(r, 0) = 0: cheaper to add than to branch on.
        for (int32_t c = 0; c < b.colours; ++c)
            cell = _mm_add_epi8(cell, _mm_min_epu8(load_group(b.column(n + c), g), splat(b.rest_count[c])));
        _mm_store_si128(reinterpret_cast<__m128i*>(b.rest_cell() + lane_count * g), cell);
    }
#else
    for (int32_t i = 0; i < b.count; ++i) {
        uint32_t cell = static_cast<uint32_t>(n);
        for (int32_t p = 1; p < n; ++p) cell -= b.column(p)[i] == digits[p];
        for (int32_t c = 0; c < b.colours; ++c) {
            const uint8_t r = b.column(n + c)[i], g = b.rest_count[c];
            cell += r < g ? r : g;
        }
        b.rest_cell()[i] = static_cast<uint8_t>(cell);
    }
#endif
}

// The mirrored cells of the records of lane group `group` against guess (x, rest).
#if defined(VOREL_HAVE_SSE2)
inline __m128i group_cells(const BlockTable& b, int32_t x, int32_t group) {
    const __m128i colour_x = load_group(b.column(b.positions + x), group);
    const __m128i not_above = _mm_cmpeq_epi8(_mm_subs_epu8(colour_x, splat(b.rest_count[x])), _mm_setzero_si128());
    const __m128i total_hit = _mm_andnot_si128(not_above, splat(count_scale));
    const __m128i exact_hit = _mm_cmpeq_epi8(load_group(b.column(0), group), splat(x));  // -1 on a hit
    return _mm_add_epi8(_mm_add_epi8(load_group(b.rest_cell(), group), total_hit), exact_hit);
}

inline void store_group_cells(const BlockTable& b, int32_t x, int32_t group, uint8_t* cells) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), group_cells(b, x, group));
}

// The 16 cells of a group into the four partial tables, straight from the register.
inline void count_group(__m128i cells) {
#if defined(__x86_64__)
    const uint64_t halves[2] = {static_cast<uint64_t>(_mm_cvtsi128_si64(cells)),
                                static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(cells, cells)))};
    for (const uint64_t half : halves)
        for (int32_t j = 0; j < 8; ++j) ++tables().cell[j & 3][(half >> (8 * j)) & 0xFF];
#else
    alignas(16) uint8_t bytes[lane_count];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), cells);
    for (int32_t j = 0; j < lane_count; ++j) ++tables().cell[j & 3][bytes[j]];
#endif
}
#else
inline void store_group_cells(const BlockTable& b, int32_t x, int32_t group, uint8_t* cells) {
    const uint8_t* first_digit = b.column(0);
    const uint8_t* colour_x = b.column(b.positions + x);
    const uint8_t rest_x = b.rest_count[x];
    for (int32_t j = 0; j < lane_count; ++j) {
        const int32_t i = lane_count * group + j;
        cells[j] = static_cast<uint8_t>(b.rest_cell()[i] + (colour_x[i] > rest_x ? count_scale : 0) - (first_digit[i] == x));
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

#if defined(VOREL_HAVE_SSE2)
// The shift count as a template argument: a byte shift takes an immediate,
// and some translations of it are macros that a fold expression cannot hold.
template <int K>
inline __m128i shifted_left(__m128i v) {
    return _mm_slli_si128(v, K);
}

// Sets of one lane group (at most 16 records) count no parts. For each
// record the kernel counts the earlier records in the same cell, comparing
// the cells with themselves shifted by 1 .. 15 lanes. A part of m records
// holds one record with m - 1 earlier ones and exactly one with none: the
// largest count plus one is the worst case, and the records with none are the
// parts. The lanes shifted in read 0, which no valid cell is (16 x total + n -
// exact is 0 only for n exact hits and no total hit), and a lane never sees
// the lanes above it, so the lanes past the last record change nothing below them.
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

inline int32_t byte_sum(__m128i v) {
    const __m128i s = _mm_sad_epu8(v, _mm_setzero_si128());
    return _mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s)));
}

// Shifts past the last record compare only with the zeros shifted in, so
// `shifts` need only reach count - 1.
template <int shifts>
PartitionOutcome one_group_with(const BlockTable& b, int32_t x, int32_t reject_above, int32_t* partition) {
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i valid = _mm_cmplt_epi8(lane, splat(b.count));
    const __m128i cells = group_cells(b, x, 0);
    const __m128i earlier = _mm_and_si128(earlier_in_same_cell(cells, std::make_integer_sequence<int, shifts>{}), valid);
    // Most guesses are rejected: a record with at least `reject_above` earlier
    // ones in its cell settles that without the largest count. A part must have
    // grown past the bound, so an empty table rejects nothing.
    if (b.count > 0 && reject_above < lane_count) {
        const __m128i least = splat(reject_above > 0 ? reject_above : 0);
        const __m128i over = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(earlier, least), earlier), valid);
        if (_mm_movemask_epi8(over) != 0) return {0, 0, true};
    }
    const int32_t worst = b.count > 0 ? largest_byte(earlier) + 1 : 0;
    const int32_t parts = byte_sum(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(earlier, _mm_setzero_si128()), valid), splat(1)));
    alignas(16) uint8_t bytes[lane_count];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), cells);
    write_partition(bytes, b.count, b.positions, partition);
    return {worst, parts, false};
}

PartitionOutcome one_group_outcome(const BlockTable& b, int32_t x, int32_t reject_above, int32_t* partition) {
    if (b.count <= 4) return one_group_with<3>(b, x, reject_above, partition);
    if (b.count <= 8) return one_group_with<7>(b, x, reject_above, partition);
    if (b.count <= 12) return one_group_with<11>(b, x, reject_above, partition);
    return one_group_with<15>(b, x, reject_above, partition);
}
#endif

// Counts cells[from .. to-1] into the byte counters.
struct ByteCount {
    int32_t worst = 0, parts = 0;
    template <int32_t records>
    void fixed(const uint8_t* cells) {
        for (int32_t i = 0; i < records; ++i) one(cells[i]);
    }
    void some(const uint8_t* cells, int32_t records) {
        for (int32_t i = 0; i < records; ++i) one(cells[i]);
    }
    void one(uint8_t cell) {
        const int32_t part = ++part_sizes()[cell];
        parts += part == 1;
        worst = part > worst ? part : worst;
    }
};

// Kept out of line, so that the small sets' path keeps a small stack frame.
__attribute__((noinline)) PartitionOutcome count_in_bytes(BlockTable b, int32_t x, int32_t reject_above,
                                                          int32_t* partition) {
    constexpr int32_t half = lane_count / 2;
    const int32_t n = b.positions;
    const int32_t count = b.count;
    alignas(16) uint8_t cells[byte_counter_records + lane_count];
    // A part never shrinks, so checking the bound every half group rejects
    // exactly the guesses a record-by-record check would; the cells of a
    // group are worked out only when it is reached.
    ByteCount tally;
    int32_t counted = 0;
    bool over = false;
    for (const int32_t whole = count / lane_count * lane_count; counted < whole && !over;) {
        store_group_cells(b, x, counted / lane_count, cells + counted);
        tally.fixed<half>(cells + counted);
        counted += half;
        if (tally.worst > reject_above) break;
        tally.fixed<half>(cells + counted);
        counted += half;
        over = tally.worst > reject_above;
    }
    if (counted < count && tally.worst <= reject_above) {
        store_group_cells(b, x, counted / lane_count, cells + counted);
        tally.some(cells + counted, count - counted);
        counted = count;
    }
    for (int32_t i = 0; i < counted; ++i) part_sizes()[cells[i]] = 0;
    // A part must have grown past the bound: an empty table rejects nothing.
    if (tally.worst > 0 && tally.worst > reject_above) return {tally.worst, tally.parts, true};
    write_partition(cells, count, n, partition);
    return {tally.worst, tally.parts, false};
}

// A lower bound on the worst case of every guess of the block, from the rest
// cells alone. The records that share a rest cell v and do not hold x at
// position 0 all end in cell v or in v + 16 (one more total hit), and those
// that do hold it in v - 1 or v + 15: whichever of a pair gets more holds
// at least half of them, whatever else joins it. Guesses whose bound passes
// the rejection bound need not be counted at all. Building the histogram
// pays on sets of up to a few hundred records, where most guesses of a block
// go that way.
constexpr int32_t rest_bound_records = 255;


void build_rest_histogram(BlockTable b) {
    RestHistogram& h = rest_histogram();
    // Back to zero where the last histogram counted, over the colours of its own table.
    // A whole row is cleared: a fixed size takes a few stores, no call, and
    // the colours past the table's own are zero anyway.
    for (int32_t k = 0; k < h.distinct; ++k) {
        const uint8_t v = h.cells[k];
        h.records[v] = 0;
        std::memset(h.by_first_digit[v], 0, sizeof h.by_first_digit[v]);
    }
    h.colours = b.colours;
    const uint8_t* rest = b.rest_cell();
    const uint8_t* first_digit = b.column(0);
    // Counted in a local: the byte stores into the cells could otherwise
    // alias it and reload it every record.
    int32_t distinct = 0;
    for (int32_t i = 0; i < b.count; ++i) {
        const uint8_t v = rest[i];
        if (h.records[v]++ == 0) h.cells[distinct++] = v;
        // A digit outside the colours (no code of the game, outside the protocol) is left out.
        if (first_digit[i] < b.colours) ++h.by_first_digit[v][first_digit[i]];
    }
    h.distinct = distinct;
    h.ready = true;
}

int32_t least_worst_of_guess(const BlockTable& b, int32_t x) {
    if (!rest_histogram().ready) build_rest_histogram(b);
    const RestHistogram& h = rest_histogram();
    int32_t most = 0;
    for (int32_t k = 0; k < h.distinct; ++k) {
        const uint8_t v = h.cells[k];
        const int32_t holding_x = h.by_first_digit[v][x], others = h.records[v] - holding_x;
        const int32_t larger = holding_x > others ? holding_x : others;
        most = larger > most ? larger : most;
    }
    return (most + 1) / 2;
}

// Larger sets: a lane group at a time into the partial tables.
__attribute__((noinline)) PartitionOutcome count_in_tables(BlockTable b, int32_t x, int32_t reject_above,
                                                           int32_t* partition) {
    const int32_t n = b.positions;
    const int32_t count = b.count;
    tables().clear(n, partial_table_count);
    RejectionWatch watch(reject_above, count);
    const int32_t whole_groups = count / lane_count;
    int32_t done = 0;
    for (int32_t g = 0; g < whole_groups; ++g) {
#if defined(VOREL_HAVE_SSE2)
        count_group(group_cells(b, x, g));
#else
        uint8_t cells[lane_count];
        store_group_cells(b, x, g, cells);
        for (int32_t j = 0; j < lane_count; ++j) ++tables().cell[j & 3][cells[j]];
#endif
        done += lane_count;
        if (watch.due(done) && watch.check(tables(), n, done)) return {0, 0, true};
    }
    if (done < count) {
        alignas(16) uint8_t cells[lane_count];
        store_group_cells(b, x, whole_groups, cells);
        for (int32_t j = 0; done < count; ++j, ++done) ++tables().cell[0][cells[j]];
    }
    return tables().finish(n, reject_above, partition);
}

}  // namespace

int64_t block_table_bytes(int32_t count, int32_t record_bytes) {
    const int64_t stride = (static_cast<int64_t>(count) + lane_count - 1) / lane_count * lane_count;
    return stride * (record_bytes + 1);
}

void load_block_table(const uint8_t* records, int32_t count, int32_t positions, int32_t colours,
                            uint8_t* area) {
    const int32_t record_bytes = positions + colours;
    rest_histogram().ready = false;
    block().area = area;
    block().stride = (count + lane_count - 1) / lane_count * lane_count;
    block().count = count;
    block().positions = positions;
    block().colours = colours;
    for (int32_t b = 0; b < record_bytes; ++b) {
        uint8_t* column = block().column(b);
        const uint8_t* source = records + b;
        for (int32_t i = 0; i < count; ++i, source += record_bytes) column[i] = *source;
        // The lanes past the last record are computed but never counted.
        std::memset(column + count, 0, static_cast<size_t>(block().stride - count));
    }
}

void set_block_rest(const int32_t* digits, const int32_t* rest_counts) {
    rest_histogram().ready = false;
    for (int32_t c = 0; c < block().colours; ++c) block().rest_count[c] = static_cast<uint8_t>(rest_counts[c]);
    compute_rest_cells(block(), digits);
}

PartitionOutcome evaluate_block_guess(int32_t x, int32_t reject_above, int32_t* partition) {
    const BlockTable& b = block();
#if defined(VOREL_HAVE_SSE2)
    if (b.count <= lane_count) return one_group_outcome(b, x, reject_above, partition);
#endif
    // A part must have grown past the bound: an empty table, whose bound is 0, rejects nothing.
    if (b.count > 0 && b.count <= rest_bound_records && least_worst_of_guess(b, x) > reject_above)
        return {0, 0, true};
    if (b.count <= byte_counter_records) return count_in_bytes(b, x, reject_above, partition);
    return count_in_tables(b, x, reject_above, partition);
}

}  // namespace vorel
