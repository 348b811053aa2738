// The block evaluation counts the parts of a guess in one of three ways, by
// the size of the set:
//   - at most 16 records (one lane group): comparisons of the cells among
//     themselves in one register, no counters at all;
//   - at most 64: byte counters, checked against the bound every 8 records;
//   - more: byte counters in vector lanes, one per answer cell, raised by
//     comparing a register of cells with each answer cell in turn; where
//     the lanes do not pay (no vector paths, or SSE2 alone on many
//     positions) four partial tables. Both are checked when a part could
//     have passed the bound (partial_partition.h).
// Up to 255 records a lower bound from the rest cells rejects most guesses
// of a block before any counting.
#include "evaluation/block_evaluation.h"

#include <cstring>
#include <utility>

#include "engine/state_capacities.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/partial_partition.h"
#include "evaluation/vector_paths.h"

#if defined(VOREL_HAVE_SSE2)
#include <emmintrin.h>
#endif
#if defined(VOREL_HAVE_AVX2)
#include <immintrin.h>

#include "evaluation/partition_kernels.h"
#define VOREL_AVX2 __attribute__((target("avx2")))
#endif

namespace vorel {
namespace {

constexpr int32_t lane_count = block_lane_count;

// Up to this many records the parts are counted in byte counters, which
// cannot overflow; larger sets use partial tables.
constexpr int32_t byte_counter_records = 64;

// From this many records on, vector builds count in lanes (below, the lanes'
// fixed cost of clearing and summing a counter per answer cell outweighs
// what they save on the records).
constexpr int32_t lane_counting_records = 256;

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

// The rest cells of lane groups `from` .. `to` - 1 against the rest's
// `digits` (1 .. n-1), summing min(r, g) over `colours`: all of the table's,
// or only those the rest holds (the others add min(r, 0) = 0).
struct AllColours {
    uint8_t colour[max_colours];
};
constexpr AllColours make_all_colours() {
    AllColours all{};
    for (int32_t c = 0; c < max_colours; ++c) all.colour[c] = static_cast<uint8_t>(c);
    return all;
}
constexpr AllColours all_colours = make_all_colours();

inline __attribute__((always_inline)) void compute_rest_cells(const BlockTable& b, const int32_t* digits,
                                                              const uint8_t* colours, int32_t colour_count,
                                                              int32_t from, int32_t to) {
    const int32_t n = b.positions;
#if defined(VOREL_HAVE_SSE2)
    for (int32_t g = from; g < to; ++g) {
        // A match reads all ones (-1) in its byte: adding it takes one off n - exact.
        __m128i cell = splat(n);
        for (int32_t p = 1; p < n; ++p) cell = _mm_add_epi8(cell, _mm_cmpeq_epi8(load_group(b.column(p), g), splat(digits[p])));
        for (int32_t k = 0; k < colour_count; ++k) {
            const int32_t c = colours[k];
            cell = _mm_add_epi8(cell, _mm_min_epu8(load_group(b.column(n + c), g), splat(b.rest_count[c])));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(b.rest_cell() + lane_count * g), cell);
    }
#else
    const int32_t last = lane_count * to < b.count ? lane_count * to : b.count;
    for (int32_t i = lane_count * from; i < last; ++i) {
        uint32_t cell = static_cast<uint32_t>(n);
        for (int32_t p = 1; p < n; ++p) cell -= b.column(p)[i] == digits[p];
        for (int32_t k = 0; k < colour_count; ++k) {
            const int32_t c = colours[k];
            const uint8_t r = b.column(n + c)[i], g = b.rest_count[c];
            cell += r < g ? r : g;
        }
        b.rest_cell()[i] = static_cast<uint8_t>(cell);
    }
#endif
}

#if defined(VOREL_HAVE_AVX2)
VOREL_AVX2 inline __m256i load_two_groups(const BlockTable& b, int32_t column, int32_t g) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.column(column) + lane_count * g));
}

// The rest cells of the held colours two lane groups at a time, from group
// `from` on; returns the first group left for the SSE2 loop (at most one).
VOREL_AVX2 int32_t compute_rest_cells_avx2(const BlockTable& b, int32_t from, int32_t to) {
    const int32_t n = b.positions;
    const auto load = [&b](int32_t column, int32_t g) VOREL_AVX2 { return load_two_groups(b, column, g); };
    int32_t g = from;
    for (; g + 2 <= to; g += 2) {
        __m256i cell = _mm256_set1_epi8(static_cast<char>(n));
        for (int32_t p = 1; p < n; ++p)
            cell = _mm256_add_epi8(cell, _mm256_cmpeq_epi8(load(p, g), _mm256_set1_epi8(static_cast<char>(b.rest_digit[p]))));
        for (int32_t k = 0; k < b.held_count; ++k) {
            const int32_t c = b.held_colour[k];
            cell = _mm256_add_epi8(cell, _mm256_min_epu8(load(n + c, g), _mm256_set1_epi8(static_cast<char>(b.rest_count[c]))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.rest_cell() + lane_count * g), cell);
    }
    return g;
}
#endif

// Makes sure the rest cells of the first `groups` lane groups are worked out;
// a batch at a time, so that the counting loops seldom come here.
constexpr int32_t rest_batch_groups = 32;
void ensure_rest_cells(int32_t groups) {
    BlockTable& b = block();
    if (groups <= b.rest_groups_ready) return;
    int32_t to = b.rest_groups_ready + rest_batch_groups;
    if (to < groups) to = groups;
    if (to > b.groups()) to = b.groups();
    int32_t from = b.rest_groups_ready;
#if defined(VOREL_HAVE_AVX2)
    if (to - from >= 2 && processor_has_avx2()) from = compute_rest_cells_avx2(b, from, to);
#endif
    compute_rest_cells(b, b.rest_digit, b.held_colour, b.held_count, from, to);
    b.rest_groups_ready = to;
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

int32_t one_group_block_bound(const BlockTable& b) {
    if (b.count == 0) return 0;
    if (b.count <= 4) return 1;  // at most four records: never more than one part's worth
    if (b.count <= 8) return one_group_block_bound_with<7>(b);
    if (b.count <= 12) return one_group_block_bound_with<11>(b);
    return one_group_block_bound_with<15>(b);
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

#if defined(VOREL_HAVE_SSE2)
// The cells an answer of an n-position game can fall in (16 x total + n -
// exact, exact at most total, never n - 1 exact with n total), each repeated
// over a 32-byte register for the comparisons.
constexpr int32_t most_answer_cells = (max_positions + 1) * (max_positions + 2) / 2 - 1;
struct AnswerCells {
    int32_t count;
    uint8_t cell[most_answer_cells];
    alignas(32) uint8_t repeated[most_answer_cells][32];
};
struct AnswerCellTable {
    AnswerCells of[max_positions + 1];
};
constexpr AnswerCellTable make_answer_cells() {
    AnswerCellTable table{};
    for (int32_t n = 1; n <= max_positions; ++n) {
        AnswerCells& a = table.of[n];
        for (int32_t total = 0; total <= n; ++total)
            for (int32_t exact = 0; exact <= total; ++exact) {
                if (total == n && exact == n - 1) continue;
                const auto cell = static_cast<uint8_t>(count_scale * total + n - exact);
                a.cell[a.count] = cell;
                for (uint8_t& byte : a.repeated[a.count]) byte = cell;
                ++a.count;
            }
    }
    return table;
}
constexpr AnswerCellTable answer_cells = make_answer_cells();

// The lanes count a few groups per round, one lane group per register, and
// are emptied into 32-bit totals before any lane can pass 255.
#if defined(__x86_64__)
constexpr int32_t round_groups = 8;  // sixteen vector registers
#else
constexpr int32_t round_groups = 4;
#endif
constexpr int32_t rounds_between_flushes = 255 / round_groups;

// Per answer cell: the records counted into the totals, and the byte lanes
// still to be added.
struct LaneTotals {
    uint32_t total[most_answer_cells];
};

// The records past the vector rounds, from `done` on (fewer than a round of
// the widest lanes, so byte counters hold them): added to the totals. False
// when some record of the table fell in no answer cell (no code of the game,
// outside the protocol).
bool add_remaining_records(const BlockTable& b, int32_t x, int32_t done, const AnswerCells& cells,
                           LaneTotals& totals) {
    alignas(16) uint8_t rest[8 * lane_count];
    const int32_t first_group = done / lane_count;
    for (int32_t g = first_group; g * lane_count < b.count; ++g)
        store_group_cells(b, x, g, rest + lane_count * (g - first_group));
    const int32_t remaining = b.count - done;
    uint8_t* sizes = part_sizes();
    for (int32_t i = 0; i < remaining; ++i) ++sizes[rest[i]];
    int64_t counted = 0;
    for (int32_t k = 0; k < cells.count; ++k) {
        totals.total[k] += sizes[cells.cell[k]];
        counted += totals.total[k];
    }
    for (int32_t i = 0; i < remaining; ++i) sizes[rest[i]] = 0;
    return counted == b.count;
}

// The outcome from complete totals, written as the partial tables' finish does.
PartitionOutcome outcome_of_totals(int32_t n, const AnswerCells& cells, const LaneTotals& totals, int32_t reject_above,
                                   int32_t* partition) {
    for (int32_t r = 0; r <= n; ++r) std::memset(partition + partition_side * r, 0, sizeof(int32_t) * (n + 1));
    uint32_t worst = 0;
    int32_t parts = 0;
    for (int32_t k = 0; k < cells.count; ++k) {
        const uint32_t v = totals.total[k];
        const int32_t row = cells.cell[k] >> 4, exact = n - (cells.cell[k] & 15);
        partition[partition_side * row + exact] = static_cast<int32_t>(v);
        parts += v != 0;
        worst = v > worst ? v : worst;
    }
    const auto w = static_cast<int32_t>(worst);
    return {w, parts, w > 0 && w > reject_above};
}

// The rounds of SSE2 lanes from `done` on: 16 records per register, the
// cells compared with each answer cell; true when the guess is rejected.
bool count_rounds_sse2(const BlockTable& b, int32_t x, const AnswerCells& cells, RejectionWatch& watch,
                       LaneTotals& totals, int32_t& done) {
    constexpr int32_t round_records = round_groups * lane_count;
    __m128i lanes[most_answer_cells];
    const int32_t k_count = cells.count;
    for (int32_t k = 0; k < k_count; ++k) lanes[k] = _mm_setzero_si128();
    const auto flush = [&] {
        for (int32_t k = 0; k < k_count; ++k) {
            totals.total[k] += static_cast<uint32_t>(byte_sum(lanes[k]));
            lanes[k] = _mm_setzero_si128();
        }
    };
    int32_t since_flush = 0;
    for (const int32_t rounds = b.count / round_records; done < rounds * round_records;) {
        const int32_t g = done / lane_count;
        ensure_rest_cells(g + round_groups);
        __m128i c[round_groups];
#pragma GCC unroll 8
        for (int32_t j = 0; j < round_groups; ++j) c[j] = group_cells(b, x, g + j);
        for (int32_t k = 0; k < k_count; ++k) {
            const __m128i cell = _mm_load_si128(reinterpret_cast<const __m128i*>(cells.repeated[k]));
            // Two sums, so that the comparisons do not wait on one another's addition.
            __m128i a = _mm_cmpeq_epi8(c[0], cell), z = _mm_cmpeq_epi8(c[1], cell);
#pragma GCC unroll 8
            for (int32_t j = 2; j < round_groups; j += 2) {
                a = _mm_add_epi8(a, _mm_cmpeq_epi8(c[j], cell));
                z = _mm_add_epi8(z, _mm_cmpeq_epi8(c[j + 1], cell));
            }
            lanes[k] = _mm_sub_epi8(lanes[k], _mm_add_epi8(a, z));
        }
        done += round_records;
        if (++since_flush == rounds_between_flushes) {
            flush();
            since_flush = 0;
        }
        if (watch.due(done)) {
            uint32_t worst = 0;
            for (int32_t k = 0; k < k_count; ++k) {
                const uint32_t v = totals.total[k] + static_cast<uint32_t>(byte_sum(lanes[k]));
                worst = v > worst ? v : worst;
            }
            if (watch.passed(worst, done)) return true;
        }
    }
    flush();
    return false;
}

#if defined(VOREL_HAVE_AVX2)
constexpr int32_t wide_round_records = 8 * 2 * lane_count;

VOREL_AVX2 inline __m256i wide_group_cells(const BlockTable& b, int32_t x, __m256i rest_x, __m256i first, int32_t at) {
    const __m256i colour_x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.column(b.positions + x) + at));
    const __m256i first_digit = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.column(0) + at));
    const __m256i rest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.rest_cell() + at));
    const __m256i not_above = _mm256_cmpeq_epi8(_mm256_subs_epu8(colour_x, rest_x), _mm256_setzero_si256());
    const __m256i total_hit = _mm256_andnot_si256(not_above, _mm256_set1_epi8(count_scale));
    const __m256i exact_hit = _mm256_cmpeq_epi8(first_digit, first);
    return _mm256_add_epi8(_mm256_add_epi8(rest, total_hit), exact_hit);
}

VOREL_AVX2 inline int32_t wide_lane_sum(__m256i lanes) {
    const __m256i s = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    return _mm_cvtsi128_si32(_mm_add_epi64(t, _mm_unpackhi_epi64(t, t)));
}

// The same rounds on AVX2 lanes, 32 records per register. The columns are
// aligned to 16 bytes only, so the loads are unaligned ones.
VOREL_AVX2 bool count_rounds_avx2(const BlockTable& b, int32_t x, const AnswerCells& cells, RejectionWatch& watch,
                                  LaneTotals& totals, int32_t& done) {
    constexpr int32_t wide = 2 * lane_count;
    // Eight registers of cells a round: half the counter loads and stores per record.
    constexpr int32_t wide_round_groups = 8;
    constexpr int32_t rounds_between_wide_flushes = 255 / wide_round_groups;
    constexpr int32_t round_records = wide_round_groups * wide;
    static_assert(round_records == wide_round_records);
    __m256i lanes[most_answer_cells];
    const int32_t k_count = cells.count;
    for (int32_t k = 0; k < k_count; ++k) lanes[k] = _mm256_setzero_si256();
    const __m256i rest_x = _mm256_set1_epi8(static_cast<char>(b.rest_count[x]));
    const __m256i first = _mm256_set1_epi8(static_cast<char>(x));
    int32_t since_flush = 0;
    for (const int32_t rounds = b.count / round_records; done < rounds * round_records;) {
        ensure_rest_cells((done + round_records) / lane_count);
        __m256i c[wide_round_groups];
#pragma GCC unroll 8
        for (int32_t j = 0; j < wide_round_groups; ++j) c[j] = wide_group_cells(b, x, rest_x, first, done + j * wide);
        for (int32_t k = 0; k < k_count; ++k) {
            const __m256i cell = _mm256_load_si256(reinterpret_cast<const __m256i*>(cells.repeated[k]));
            // Two sums, so that the comparisons do not wait on one another's addition.
            __m256i a = _mm256_cmpeq_epi8(c[0], cell), z = _mm256_cmpeq_epi8(c[1], cell);
#pragma GCC unroll 8
            for (int32_t j = 2; j < wide_round_groups; j += 2) {
                a = _mm256_add_epi8(a, _mm256_cmpeq_epi8(c[j], cell));
                z = _mm256_add_epi8(z, _mm256_cmpeq_epi8(c[j + 1], cell));
            }
            lanes[k] = _mm256_sub_epi8(lanes[k], _mm256_add_epi8(a, z));
        }
        done += round_records;
        const bool flush = ++since_flush == rounds_between_wide_flushes;
        if (flush) since_flush = 0;
        const bool check = watch.due(done);
        if (!flush && !check) continue;
        uint32_t worst = 0;
        for (int32_t k = 0; k < k_count; ++k) {
            const uint32_t v = totals.total[k] + static_cast<uint32_t>(wide_lane_sum(lanes[k]));
            if (flush) {
                totals.total[k] = v;
                lanes[k] = _mm256_setzero_si256();
            }
            worst = v > worst ? v : worst;
        }
        if (check && watch.passed(worst, done)) return true;
    }
    for (int32_t k = 0; k < k_count; ++k) totals.total[k] += static_cast<uint32_t>(wide_lane_sum(lanes[k]));
    return false;
}
#endif

enum class LaneWidth : uint8_t { sse2, widest };

// Whether the lanes count faster than the partial tables. The answer cells,
// and with them the comparisons per record, grow as n^2, while the tables
// cost the same per record whatever n: measured with the block counting
// benchmark, AVX2 lanes win for every n, SSE2 ones (sixteen registers,
// eight groups a round) up to 6 positions, and on 32-bit x86 (eight
// registers, four groups a round) up to 5.
#if defined(__x86_64__)
constexpr int32_t sse2_lane_positions = 6;
#else
constexpr int32_t sse2_lane_positions = 5;
#endif
bool lanes_pay(int32_t n) {
#if defined(VOREL_HAVE_AVX2)
    if (processor_has_avx2()) return true;
#endif
    return n <= sse2_lane_positions;
}

// Larger sets: byte counters per answer cell in vector lanes. A table with a
// record that is no code of the game goes to the partial tables, which count
// every cell.
__attribute__((noinline)) PartitionOutcome count_in_lanes(BlockTable b, int32_t x, int32_t reject_above,
                                                          int32_t* partition, LaneWidth width) {
    const int32_t n = b.positions;
    const AnswerCells& cells = answer_cells.of[n];
    LaneTotals totals;
    for (int32_t k = 0; k < cells.count; ++k) totals.total[k] = 0;
    RejectionWatch watch(reject_above, b.count);
    int32_t done = 0;
    bool rejected = false;
#if defined(VOREL_HAVE_AVX2)
    if (width == LaneWidth::widest && b.count >= wide_round_records && processor_has_avx2())
        rejected = count_rounds_avx2(b, x, cells, watch, totals, done);
#else
    (void)width;
#endif
    if (!rejected) rejected = count_rounds_sse2(b, x, cells, watch, totals, done);
    if (rejected) return {0, 0, true};
    ensure_rest_cells(b.groups());
    if (!add_remaining_records(b, x, done, cells, totals)) return count_in_tables(b, x, reject_above, partition);
    return outcome_of_totals(n, cells, totals, reject_above, partition);
}
#endif

}  // namespace

int64_t block_table_bytes(int32_t count, int32_t record_bytes) {
    const int64_t stride = (static_cast<int64_t>(count) + lane_count - 1) / lane_count * lane_count;
    return stride * (record_bytes + 1);
}

void attach_block_table(int32_t count, int32_t positions, int32_t colours, uint8_t* area) {
    rest_histogram().ready = false;
    block().held_count = 0;
    block().rest_groups_ready = 0;
    block().block_least_worst = 0;
    block().area = area;
    block().stride = (count + lane_count - 1) / lane_count * lane_count;
    block().count = count;
    block().positions = positions;
    block().colours = colours;
}

void load_block_table(const uint8_t* records, int32_t count, int32_t positions, int32_t colours,
                            uint8_t* area) {
    const int32_t record_bytes = positions + colours;
    attach_block_table(count, positions, colours, area);
    for (int32_t b = 0; b < record_bytes; ++b) {
        uint8_t* column = block().column(b);
        const uint8_t* source = records + b;
        for (int32_t i = 0; i < count; ++i, source += record_bytes) column[i] = *source;
        // The lanes past the last record are computed but never counted.
        std::memset(column + count, 0, static_cast<size_t>(block().stride - count));
    }
}

// Tables of at most this many lane groups sum over all colours: a list of
// the rest's own colours costs more than it saves on so few groups.
constexpr int32_t all_colour_groups = 2;

void set_block_rest(const int32_t* digits, const int32_t* rest_counts) {
    BlockTable& b = block();
    rest_histogram().ready = false;
    // Bounded by the arrays as well: a game has at most max_colours colours.
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    for (int32_t c = 0; c < colours; ++c) b.rest_count[c] = static_cast<uint8_t>(rest_counts[c]);
    b.block_least_worst = 0;
    if (b.groups() <= all_colour_groups) {
        compute_rest_cells(b, digits, all_colours.colour, b.colours, 0, b.groups());
        b.rest_groups_ready = b.groups();
#if defined(VOREL_HAVE_SSE2)
        if (b.count <= lane_count) b.block_least_worst = one_group_block_bound(b);
#endif
        return;
    }
    b.held_count = 0;
    for (int32_t c = 0; c < colours; ++c) {
        b.held_colour[b.held_count] = static_cast<uint8_t>(c);  // without a branch: the colours follow no pattern
        b.held_count += rest_counts[c] != 0;
    }
    for (int32_t p = 1; p < b.positions; ++p) b.rest_digit[p] = digits[p];
    b.rest_groups_ready = 0;
    // The lanes work out the rest cells as they go; every other way of
    // counting reads them all.
#if defined(VOREL_HAVE_SSE2)
    if (b.count >= lane_counting_records) return;
#endif
    ensure_rest_cells(b.groups());
}

PartitionOutcome evaluate_block_guess(int32_t x, int32_t reject_above, int32_t* partition) {
    const BlockTable& b = block();
#if defined(VOREL_HAVE_SSE2)
    if (b.count <= lane_count) {
        // An empty table (bound 0) rejects nothing.
        if (b.block_least_worst > 0 && b.block_least_worst > reject_above) return {0, 0, true};
        return one_group_outcome(b, x, reject_above, partition);
    }
#endif
    // A part must have grown past the bound: an empty table, whose bound is 0, rejects nothing.
    if (b.count > 0 && b.count <= rest_bound_records && least_worst_of_guess(b, x) > reject_above)
        return {0, 0, true};
    if (b.count <= byte_counter_records) return count_in_bytes(b, x, reject_above, partition);
#if defined(VOREL_HAVE_SSE2)
    if (b.count < lane_counting_records) return count_in_tables(b, x, reject_above, partition);
    if (lanes_pay(b.positions)) return count_in_lanes(b, x, reject_above, partition, LaneWidth::widest);
    ensure_rest_cells(b.groups());
    return count_in_tables(b, x, reject_above, partition);
#else
    return count_in_tables(b, x, reject_above, partition);
#endif
}

PartitionOutcome count_block_guess(int32_t x, int32_t reject_above, int32_t* partition, BlockCounting counting) {
    if (counting == BlockCounting::partial_tables) ensure_rest_cells(block().groups());
    switch (counting) {
#if defined(VOREL_HAVE_SSE2)
        case BlockCounting::lanes: return count_in_lanes(block(), x, reject_above, partition, LaneWidth::widest);
        case BlockCounting::sse2_lanes: return count_in_lanes(block(), x, reject_above, partition, LaneWidth::sse2);
#else
        case BlockCounting::lanes:
        case BlockCounting::sse2_lanes:
#endif
        case BlockCounting::partial_tables: break;
    }
    return count_in_tables(block(), x, reject_above, partition);
}

}  // namespace vorel
