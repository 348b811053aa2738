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
// of a block before any counting. Before that, where the processor has AVX2,
// sets of up to 128 records work out the worst case of every guess of the
// block at once over their first two lane groups (exact on sets that small),
// several guesses to a register: most guesses fail it, and the lap then
// passes them over without a call (block_guess_rejected).
#include "evaluation/block_evaluation.h"

#include <cstring>

#include "engine/state_capacities.h"
#include "evaluation/block_answer_cells.h"
#include "evaluation/evaluation_scratch.h"
#include "evaluation/partial_partition.h"
#include "evaluation/partition_kernels.h"
#include "simd/block_cells_sse2.h"
#include "simd/block_count_rounds_avx2.h"
#include "simd/block_count_rounds_sse2.h"
#include "simd/block_count_rounds_wasm.h"
#include "simd/block_one_group_sse2.h"
#include "simd/block_rest_bound_sse2.h"
#include "simd/block_rest_cells_avx2.h"
#include "simd/block_rest_cells_wasm.h"
#include "simd/block_rest_histogram_wasm.h"
#include "simd/block_worst_cases_wasm.h"
#include "simd/counter_clear_wasm.h"
#include "simd/one_group_worst_avx2.h"
#include "simd/vector_paths.h"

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
#if defined(VOREL_HAVE_WASM_SIMD)
    compute_rest_cells_wasm(b, digits, colours, colour_count, from, to);
#elif defined(VOREL_HAVE_SSE2)
    compute_rest_cells_sse2(b, digits, colours, colour_count, from, to);
#else
    const int32_t n = b.positions;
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
inline void store_group_cells(const BlockTable& b, int32_t x, int32_t group, uint8_t* cells) {
#if defined(VOREL_HAVE_SSE2)
    store_group_cells_sse2(b, x, group, cells);
#else
    const uint8_t* first_digit = b.column(0);
    const uint8_t* colour_x = b.column(b.positions + x);
    const uint8_t rest_x = b.rest_count[x];
    for (int32_t j = 0; j < lane_count; ++j) {
        const int32_t i = lane_count * group + j;
        cells[j] =
            static_cast<uint8_t>(b.rest_cell()[i] + (colour_x[i] > rest_x ? count_scale : 0) - (first_digit[i] == x));
    }
#endif
}

// Rows and columns 0 .. n of a partition, zeroed.
void clear_partition(int32_t* partition, int32_t n) {
#if defined(VOREL_HAVE_WASM_SIMD)
    clear_partition_wasm(partition, n);
#else
    for (int32_t r = 0; r <= n; ++r) std::memset(partition + partition_side * r, 0, sizeof(int32_t) * (n + 1));
#endif
}

// The partition of a guess from its mirrored cells; a record that is no code
// of the game (outside the protocol) is left out.
void write_partition(const uint8_t* cells, int32_t count, int32_t n, int32_t* partition) {
    clear_partition(partition, n);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t row = cells[i] >> 4, mirrored = cells[i] & 15u;
        if (row <= static_cast<uint32_t>(n) && mirrored <= static_cast<uint32_t>(n))
            ++partition[partition_side * row + (n - mirrored)];
    }
}

// Counts cells[from .. to-1] into the byte counters.
struct ByteCount {
    int32_t worst = 0, parts = 0;
    template <int32_t records>
    __attribute__((always_inline)) void fixed(const uint8_t* cells) {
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
constexpr int32_t rest_bound_records = rest_histogram_records;

#if !defined(VOREL_HAVE_SSE2)
void clear_counts(uint8_t* counts, int32_t width) { std::memset(counts, 0, static_cast<size_t>(width)); }
#endif

void clear_rest_histogram(RestHistogram& h) {
    if (h.width == 0) return;
    clear_counts(h.records, h.width);
    for (int32_t c = 0; c < h.colours; ++c) clear_counts(h.by_first_digit[c], h.width);
    clear_counts(h.by_first_digit[max_colours], h.width);
}

void build_rest_histogram(BlockTable b) {
    RestHistogram& h = rest_histogram();
    // Back to zero where the last histogram counted, over the colours of its own table.
    clear_rest_histogram(h);
    h.colours = b.colours < max_colours ? b.colours : max_colours;
#if defined(VOREL_HAVE_WASM_SIMD)
    count_rest_histogram_wasm(b, h);
#else
    const uint8_t* rest = b.rest_cell();
    const uint8_t* first_digit = b.column(0);
    // Held in locals: the byte stores could otherwise alias them.
    const int32_t colours = h.colours;
    uint32_t largest = 0;
    for (int32_t i = 0; i < b.count; ++i) {
        const uint8_t v = rest[i];
        largest = v > largest ? v : largest;
        ++h.records[v];
        const uint8_t d = first_digit[i];
        ++h.by_first_digit[d < colours ? d : max_colours][v];
    }
    h.width = b.count > 0 ? static_cast<int32_t>(largest / lane_count + 1) * lane_count : 0;
#endif
    h.ready = true;
}

int32_t least_worst_of_guess(const BlockTable& b, int32_t x) {
    if (!rest_histogram().ready) build_rest_histogram(b);
    const RestHistogram& h = rest_histogram();
#if defined(VOREL_HAVE_SSE2)
    const int32_t most = largest_share_sse2(h.records, h.by_first_digit[x], h.width);
#else
    int32_t most = 0;
    for (int32_t k = 0; k < h.width; ++k) {
        const int32_t holding_x = h.by_first_digit[x][k], others = h.records[k] - holding_x;
        const int32_t larger = holding_x > others ? holding_x : others;
        most = larger > most ? larger : most;
    }
#endif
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
        count_group_cells_sse2(b, x, g, tables);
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
constexpr AnswerCellTable answer_cells = make_answer_cells();

// The records past the vector rounds, from `done` on (fewer than a round of
// the widest lanes, so byte counters hold them): added to the totals. False
// when some record of the table fell in no answer cell (no code of the game,
// outside the protocol).
bool add_remaining_records(const BlockTable& b, int32_t x, int32_t done, const AnswerCells& cells, LaneTotals& totals) {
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
    clear_partition(partition, n);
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
        rejected = count_rounds_avx2(b, x, cells, watch, totals, done, ensure_rest_cells);
#else
    (void)width;
#endif
#if defined(VOREL_HAVE_WASM_SIMD)
    if (!rejected) rejected = count_rounds_wasm(b, x, cells, watch, totals, done, ensure_rest_cells);
#else
    if (!rejected) rejected = count_rounds_sse2(b, x, cells, watch, totals, done, ensure_rest_cells);
#endif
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
    block().guess_worst_known = false;
    block().guess_worst_exact = false;
    block().area = area;
    block().stride = (count + lane_count - 1) / lane_count * lane_count;
    block().count = count;
    block().positions = positions;
    block().colours = colours;
}

void load_block_table(const uint8_t* records, int32_t count, int32_t positions, int32_t colours, uint8_t* area) {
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

// The worst cases of every guess of the block on its first two lane groups,
// where the processor has the lanes for them and the rest cells are worked
// out: on small sets a bound most guesses fail, found at a fraction of the
// cost of counting them one by one; true when they are the exact ones.
namespace {
bool find_guess_worst_cases() {
    BlockTable& b = block();
    b.guess_worst_known = false;
    b.guess_worst_exact = false;
#if defined(VOREL_HAVE_AVX2) || defined(VOREL_HAVE_WASM_SIMD)
    // Past this many records the first two lane groups seldom reject a guess
    // the rest-cell bound would not, and cost more than they save (measured
    // on 5x8 sets of about 140 records).
    constexpr int32_t first_groups_bound_records = 128;
    if (b.count == 0 || b.count > first_groups_bound_records || b.colours > max_colours) return false;
#if defined(VOREL_HAVE_AVX2)
    if (!processor_has_avx2()) return false;
    if (b.count <= lane_count) {
        one_group_worst_cases_avx2(b, b.guess_worst);
    } else {
        two_group_worst_cases_avx2(b, b.guess_worst);
    }
#else
    if (b.count <= lane_count) {
        one_group_worst_cases_wasm(b, b.guess_worst);
    } else {
        two_group_worst_cases_wasm(b, b.guess_worst);
    }
#endif
    b.least_guess_worst = b.count;
    for (int32_t c = 0; c < b.colours; ++c)
        b.least_guess_worst = b.guess_worst[c] < b.least_guess_worst ? b.guess_worst[c] : b.least_guess_worst;
    b.guess_worst_known = true;
    b.guess_worst_exact = b.count <= 2 * lane_count;
#endif
    return b.guess_worst_exact;
}
}  // namespace

void set_block_rest(const int32_t* digits, const int32_t* rest_counts) {
    BlockTable& b = block();
    rest_histogram().ready = false;
    // Bounded by the arrays as well: a game has at most max_colours colours.
    const int32_t colours = b.colours < max_colours ? b.colours : max_colours;
    for (int32_t c = 0; c < colours; ++c) b.rest_count[c] = static_cast<uint8_t>(rest_counts[c]);
    b.block_least_worst = 0;
    b.guess_worst_known = false;
    b.guess_worst_exact = false;
    if (b.groups() <= all_colour_groups) {
        compute_rest_cells(b, digits, all_colours.colour, b.colours, 0, b.groups());
        b.rest_groups_ready = b.groups();
        // The exact worst cases make the block's bounds needless.
        if (find_guess_worst_cases()) return;
#if defined(VOREL_HAVE_SSE2)
        if (b.count <= lane_count) b.block_least_worst = one_group_block_bound_sse2(b);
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
    find_guess_worst_cases();
}

PartitionOutcome evaluate_block_guess(int32_t x, int32_t reject_above, int32_t* partition) {
    const BlockTable& b = block();
#if defined(VOREL_HAVE_SSE2)
    if (b.count <= lane_count) {
        if (block_guess_rejected(x, reject_above)) return {0, 0, true};
        // An empty table (bound 0) rejects nothing.
        if (b.block_least_worst > 0 && b.block_least_worst > reject_above) return {0, 0, true};
        // Sets of one lane group count their parts among the cells in one register.
        return one_group_outcome_sse2(b, x, reject_above, partition, write_partition);
    }
#endif
    if (block_guess_rejected(x, reject_above)) return {0, 0, true};
    // An exact worst case that does not reject leaves no bound that can.
    if (b.guess_worst_exact) return count_in_bytes(b, x, reject_above, partition);
    // A part must have grown past the bound: an empty table, whose bound is 0, rejects nothing.
    if (b.count > 0 && b.count <= rest_bound_records && least_worst_of_guess(b, x) > reject_above) return {0, 0, true};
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
