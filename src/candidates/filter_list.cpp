// The filter in list mode: walks the first list_length entries of
// candidate_list and compacts the survivors in place, in their order.
//
// Two walks give the same lists and statistics. The plain one splits each
// entry digit by digit; the table walk (list_filter_tables.h) looks up the
// two halves of each entry and tests it with a few byte sums. The table walk
// pays for building its tables and for turning its survivor counters into
// cell counts once per call, so it runs when the call walks enough entries.
#include <algorithm>
#include "candidates/colour_divider.h"
#include "candidates/filter_pass.h"
#include "candidates/list_filter_tables.h"
#include "engine/engine_state.h"
#include "simd/list_filter_tally_sse2.h"
#include "simd/vector_paths.h"

namespace vorel {

namespace {

// Splits `code` and tests it; the digits and tally are left for the record.
// The exact hits come out of the split itself, so most misfits cost no tally.
bool consistent(int32_t code, const FilterAnswer& answer, const ColourDivider& divider, int32_t* digit,
                int32_t* tally) {
    const int32_t n = answer.positions;
    const int32_t q = answer.colours;
    int32_t exact = 0;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t rest = divider.quotient(code);
        digit[p] = code - rest * q;
        exact += digit[p] == answer.guess_digit[p];
        code = rest;
    }
    if (exact != answer.exact_hits) return false;
    for (int32_t c = 0; c < q; ++c) tally[c] = 0;
    // The sum over colours of min(tally, guess tally), counted as the tally
    // grows: each occurrence adds one while the guess still holds as many.
    int32_t total = 0;
    for (int32_t p = 0; p < n; ++p) {
        const int32_t c = digit[p];
        total += ++tally[c] <= answer.guess_tally[c];
    }
    return !answer.test_total || total == answer.total_hits;
}

void plain_walk(int32_t* list, int32_t next, int32_t end, const FilterAnswer& answer, SurvivorRecord& record) {
    const ColourDivider divider(answer.colours);
    int32_t digit[digit_slots];
    int32_t tally[max_colours];
    for (; next < end; ++next) {
        const int32_t code = list[next];
        // An entry outside the code space is no code of this game (a list left by an older one).
        if (code < 0 || code >= engine.code_space) continue;
        if (!consistent(code, answer, divider, digit, tally)) continue;
        list[record.count++] = code;
        record.add_code(digit, tally);
    }
}

// What the table walk compares: (total hits + 16 * exact hits) & mask must
// equal target. Without the total test the mask drops the total; an answer
// that no code can give gets a target that no sum reaches.
struct SumTest {
    int32_t mask = -1;
    int32_t target = -1;

    explicit SumTest(const FilterAnswer& answer) {
        const bool exact_possible = answer.exact_hits >= 0 && answer.exact_hits <= answer.positions;
        if (!answer.test_total) {
            mask = ~15;
            if (exact_possible) target = 16 * answer.exact_hits;
        } else if (exact_possible && answer.total_hits >= 0 && answer.total_hits <= answer.positions) {
            target = answer.total_hits + 16 * answer.exact_hits;
        }
    }
};

// The tables and what every entry needs of them.
struct TableWalk {
    const uint8_t* low;
    const uint8_t* high;
    uint32_t* low_counts;
    uint32_t* high_counts;
    HalfDivider divider;
    int32_t low_values;
    int32_t record_bytes;
    uint32_t code_space;
    // The guess tally by colour, and 255 in the exact-hits byte so that the
    // minimum keeps that byte whole.
    alignas(16) uint8_t guess_tally[32];
    // The tally's minimum and maximum per colour over this call's survivors.
    alignas(16) uint8_t tally_min[32];
    alignas(16) uint8_t tally_max[32];

    TableWalk(ListFilterTables& tables, const FilterAnswer& answer)
        : low(tables.low_records()),
          high(tables.high_records()),
          low_counts(tables.low_counts()),
          high_counts(tables.high_counts()),
          divider(tables.divider),
          low_values(tables.split.low_values),
          record_bytes(tables.split.record_bytes),
          code_space(static_cast<uint32_t>(engine.code_space)) {
        for (int32_t i = 0; i < 32; ++i) {
            guess_tally[i] = static_cast<uint8_t>(i < answer.colours ? answer.guess_tally[i] : 0);
            tally_min[i] = 255;
            tally_max[i] = 0;
        }
        guess_tally[record_bytes - 1] = 255;
    }

    // The half values of a code index up to the code space (unsigned, so
    // that they widen to addresses for free).
    void halves(int32_t code, uint32_t& low_value, uint32_t& high_value) const {
        high_value = static_cast<uint32_t>(divider.quotient(code));
        low_value = static_cast<uint32_t>(code) - high_value * static_cast<uint32_t>(low_values);
    }
    const uint8_t* low_record(uint32_t value, size_t bytes) const { return low + value * bytes; }
    const uint8_t* high_record(uint32_t value, size_t bytes) const { return high + value * bytes; }

    void count_survivor(uint32_t low_value, uint32_t high_value) const {
        ++low_counts[low_value];
        ++high_counts[high_value];
    }

    // Folds this call's colour bounds into the record's.
    void store_bounds(SurvivorRecord& record) const {
        for (int32_t c = 0; c < record.colours; ++c) {
            if (tally_min[c] < record.colour_min[c]) record.colour_min[c] = tally_min[c];
            if (tally_max[c] > record.colour_max[c]) record.colour_max[c] = tally_max[c];
        }
    }
};

// Portable tests of a code by its two records: byte by byte, over the
// guess's own colours only, as no other colour adds to the total hits. The
// same on SSE2 is ListFilterTallySse2 (simd/list_filter_tally_sse2.h).
class ScalarTally {
public:
    ScalarTally(const TableWalk& walk, const FilterAnswer& answer)
        : walk_(walk), bytes_(static_cast<size_t>(walk.record_bytes)), colours_(answer.colours) {
        for (int32_t c = 0; c < colours_; ++c) {
            if (answer.guess_tally[c] == 0) continue;
            guess_colour_[guess_colours_] = c;
            guess_count_[guess_colours_++] = answer.guess_tally[c];
        }
        for (int32_t c = 0; c < max_colours; ++c) low_bound_[c] = 255, high_bound_[c] = 0;
    }

    // Total hits + 16 * exact hits.
    int32_t hit_sum(uint32_t low_value, uint32_t high_value) const {
        const uint8_t* a = walk_.low_record(low_value, bytes_);
        const uint8_t* b = walk_.high_record(high_value, bytes_);
        int32_t sum = a[bytes_ - 1] + b[bytes_ - 1];
        for (int32_t i = 0; i < guess_colours_; ++i) {
            const int32_t c = guess_colour_[i];
            sum += std::min(a[c] + b[c], guess_count_[i]);
        }
        return sum;
    }

    void add_bounds(uint32_t low_value, uint32_t high_value) {
        const uint8_t* a = walk_.low_record(low_value, bytes_);
        const uint8_t* b = walk_.high_record(high_value, bytes_);
        for (int32_t c = 0; c < colours_; ++c) {
            const auto t = static_cast<uint8_t>(a[c] + b[c]);
            low_bound_[c] = std::min(low_bound_[c], t);
            high_bound_[c] = std::max(high_bound_[c], t);
        }
    }

    void store_bounds(TableWalk& walk) const {
        for (int32_t c = 0; c < max_colours; ++c) walk.tally_min[c] = low_bound_[c], walk.tally_max[c] = high_bound_[c];
    }

private:
    const TableWalk& walk_;
    size_t bytes_;
    int32_t colours_;
    int32_t guess_colours_ = 0;
    int32_t guess_colour_[max_positions] = {};
    int32_t guess_count_[max_positions] = {};
    uint8_t low_bound_[max_colours];
    uint8_t high_bound_[max_colours];
};

// The walk goes in blocks: every entry is tested without a branch and its
// code written to a local block at the next free place, which moves on by
// the test's outcome; the survivors then go to the list and the counters.
// Writing to the list directly would leave the last misfit written past the
// survivors.
template <typename Tally>
void table_walk_blocks(int32_t* list, int32_t next, int32_t end, const FilterAnswer& answer, TableWalk& walk,
                       SurvivorRecord& record) {
    constexpr int32_t block_entries = 64;
    const SumTest test(answer);
    Tally tally(walk, answer);
    int32_t kept[block_entries];
    int32_t count = record.count;  // a local, which the list stores cannot alias
    while (next < end) {
        const int32_t stop = std::min(end, next + block_entries);
        int32_t found = 0;
        for (; next < stop; ++next) {
            const int32_t code = list[next];
            // An entry outside the code space finds the record past the high values, which fits no answer.
            const auto index = static_cast<int32_t>(std::min(static_cast<uint32_t>(code), walk.code_space));
            uint32_t low_value, high_value;
            walk.halves(index, low_value, high_value);
            kept[found] = code;
            found += static_cast<int32_t>((tally.hit_sum(low_value, high_value) & test.mask) == test.target);
        }
        for (int32_t i = 0; i < found; ++i) {
            const int32_t code = kept[i];
            list[count++] = code;
            uint32_t low_value, high_value;
            walk.halves(code, low_value, high_value);
            walk.count_survivor(low_value, high_value);
            if (record.track_bounds) tally.add_bounds(low_value, high_value);
        }
    }
    record.count = count;
    tally.store_bounds(walk);
}

// Building the tables and spreading their counters take about 1.5 ns per
// half value and a microsecond besides; each entry the tables test saves
// some 12-18 ns against the plain walk. Measured crossovers with a new guess
// in every pass: 160 entries on 5x8 (576 half values), 200 on 6x9 (1,458),
// 1,900 on 8x10 (20,000).
bool tables_worth_it(const FilterAnswer& answer, int32_t entries) {
    if (answer.positions < 1 || answer.positions > max_positions || answer.colours < 1 || answer.colours > max_colours)
        return false;
    const HalfSplit split = HalfSplit::of(answer.positions, answer.colours);
    if (int64_t{split.low_values} * split.high_values != engine.code_space) return false;
    return int64_t{entries} * 8 >= split.values() + 512;
}

void table_walk(int32_t* list, int32_t next, int32_t end, const FilterAnswer& answer, SurvivorRecord& record) {
    ListFilterTables& tables = list_filter_tables_for(answer.positions, answer.colours, answer.guess_digit);
    TableWalk walk(tables, answer);
    const int32_t count_before = record.count;
#if defined(VOREL_HAVE_SSE2)
    // One vector per record up to 15 colours, two above (list_filter_tables.h).
    if (walk.record_bytes == 16)
        table_walk_blocks<ListFilterTallySse2<1, TableWalk>>(list, next, end, answer, walk, record);
    else
        table_walk_blocks<ListFilterTallySse2<2, TableWalk>>(list, next, end, answer, walk, record);
#else
    table_walk_blocks<ScalarTally>(list, next, end, answer, walk, record);
#endif
    spread_survivor_counts(tables, record.cells);
    // Bounds of no survivor would read 255 and 0: a call without one leaves the record's.
    if (record.track_bounds && record.count > count_before) walk.store_bounds(record);
}

}  // namespace

bool filter_list_run(int32_t budget) {
    const int32_t length = std::clamp(engine.list_length, 0, candidate_list_capacity);
    int32_t next = std::clamp(engine.cursor, 0, length);
    if (budget > 0 && next < length) {
        FilterAnswer answer;
        answer.load();
        SurvivorRecord record;
        record.load();
        if (record.count > next) record.count = next;  // the compaction never overtakes the walk
        const int32_t end = budget < length - next ? next + budget : length;
        int32_t* list = engine.candidate_list;
        // The last entry walked, read before the compaction may write over it.
        const int32_t visited = list[end - 1];
        if (tables_worth_it(answer, end - next))
            table_walk(list, next, end, answer, record);
        else
            plain_walk(list, next, end, answer, record);
        next = end;
        engine.current_code = visited;
        record.store();
    }
    engine.cursor = next;
    if (engine.candidate_count > next) engine.candidate_count = next;
    return next == length;
}

}  // namespace vorel
