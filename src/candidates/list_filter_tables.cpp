#include "candidates/list_filter_tables.h"

#include <cstring>

namespace vorel {

namespace {

// The records of one half: `digits` positions from `first`, one record per
// half value v = sum of digit(j) * colours^j. Built one position at a time:
// the values with digit d at position j are those below colours^j shifted by
// d * colours^j, so each block is a copy of the lowest one plus that digit.
// The blocks are written from the highest down, the lowest one (digit 0) in
// place last.
void build_half(uint8_t* records, int32_t digits, int32_t first, int32_t colours, int32_t record_bytes,
                const int32_t* guess_digit) {
    const int32_t exact_byte = record_bytes - 1;
    std::memset(records, 0, static_cast<size_t>(record_bytes));
    int32_t size = 1;
    for (int32_t j = 0; j < digits; ++j) {
        const int32_t hit = guess_digit[first + j];
        const size_t block_bytes = static_cast<size_t>(size) * static_cast<size_t>(record_bytes);
        for (int32_t d = colours - 1; d >= 0; --d) {
            uint8_t* block = records + static_cast<size_t>(d) * block_bytes;
            if (d != 0) std::memcpy(block, records, block_bytes);
            const auto exact = static_cast<uint8_t>(d == hit ? 16 : 0);
            for (int32_t v = 0; v < size; ++v) {
                uint8_t* record = block + static_cast<size_t>(v) * static_cast<size_t>(record_bytes);
                ++record[d];
                record[exact_byte] = static_cast<uint8_t>(record[exact_byte] + exact);
            }
        }
        size *= colours;
    }
}

// Adds the counters of one half into the cells of its positions, lowest
// position first: each group of `colours` consecutive values differs only in
// the lowest digit, so one walk adds every counter to the cell of its lowest
// digit and folds each group into one counter of the values without that
// digit, which the next round takes as the half one position shorter. The
// folded counters go to the front of the same array; the walk ends by
// clearing it.
void spread_half(uint32_t* counts, int32_t values, int32_t digits, int32_t first, int32_t colours,
                 int32_t (&cells)[max_colours][max_positions]) {
    int32_t left = values;
    for (int32_t j = 0; j < digits; ++j) {
        uint32_t column[max_colours] = {};
        for (int32_t group = 0; group < left / colours; ++group) {
            const uint32_t* run = counts + group * colours;
            uint32_t sum = 0;
            for (int32_t d = 0; d < colours; ++d) {
                column[d] += run[d];
                sum += run[d];
            }
            counts[group] = sum;
        }
        for (int32_t d = 0; d < colours; ++d) cells[d][first + j] += static_cast<int32_t>(column[d]);
        left /= colours;
    }
    std::memset(counts, 0, static_cast<size_t>(values) * sizeof(uint32_t));
}

bool matches(const ListFilterTables& tables, int32_t positions, int32_t colours, const int32_t* guess_digit) {
    if (tables.built != 1 || tables.positions != positions || tables.colours != colours) return false;
    for (int32_t p = 0; p < positions; ++p)
        if (tables.guess_digit[p] != guess_digit[p]) return false;
    return true;
}

}  // namespace

ListFilterTables& list_filter_tables_for(int32_t positions, int32_t colours, const int32_t* guess_digit) {
    ListFilterTables& tables = list_filter_tables();
    if (matches(tables, positions, colours, guess_digit)) return tables;
    tables.built = 0;
    tables.positions = positions;
    tables.colours = colours;
    for (int32_t p = 0; p < max_positions; ++p) tables.guess_digit[p] = p < positions ? guess_digit[p] : 0;
    tables.split = HalfSplit::of(positions, colours);
    tables.divider = HalfDivider::of(tables.split.low_values);
    const HalfSplit& split = tables.split;
    build_half(tables.low_records(), split.low_digits, 0, colours, split.record_bytes, guess_digit);
    build_half(tables.high_records(), positions - split.low_digits, split.low_digits, colours, split.record_bytes,
               guess_digit);
    uint8_t* outside = tables.high_records() + static_cast<size_t>(split.high_values) * split.record_bytes;
    std::memset(outside, 0, static_cast<size_t>(split.record_bytes));
    outside[split.record_bytes - 1] = ListFilterTables::outside_exact_byte;
    std::memset(tables.low_counts(), 0, static_cast<size_t>(split.count_area()));
    tables.built = 1;
    return tables;
}

void spread_survivor_counts(ListFilterTables& tables, int32_t (&cells)[max_colours][max_positions]) {
    const HalfSplit& split = tables.split;
    spread_half(tables.low_counts(), split.low_values, split.low_digits, 0, tables.colours, cells);
    spread_half(tables.high_counts(), split.high_values, tables.positions - split.low_digits, split.low_digits,
                tables.colours, cells);
}

}  // namespace vorel
