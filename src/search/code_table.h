// Code tables: the candidates as packed byte records, built into work_area
// for the partition evaluation.
//
// A record is n + m bytes: the colour at each of the n positions, then for
// colours 0 .. m-1 sixteen times that colour's count (0 .. 128). With counts
// scaled by 16, the sum over colours of the smaller of two counts is 16 x the
// total hits, which is already the row offset of the answer's cell in the
// partition table. Records are packed without gaps or alignment.
#pragma once

#include <cstdint>

namespace vorel {

// Bytes of zeros written behind every table, so that vector loads that run
// past the last record see bytes that match no guess digit and add no count.
inline constexpr int32_t table_padding_bytes = 32;

// True when `records` records of `record_bytes` bytes fit in work_area from
// byte `offset` (the padding lies in the area's slack).
bool table_fits(int64_t offset, int32_t record_bytes, int64_t records);

// Writes, from byte `offset` of work_area, the records (with `colour_bytes`
// count bytes) of the codes whose bit is set in candidate_bits, highest code
// first, but no more than `limit` of them. Returns the number of set bits,
// which may differ from the number of records written when it exceeds `limit`.
int64_t build_table_from_bits(int32_t offset, int32_t colour_bytes, int32_t limit);

// Writes the records of candidate_list entries 0 .. count-1, in list order.
void build_table_from_list(int32_t offset, int32_t colour_bytes, int32_t count);

// The code index of a record's digits (position 0 the least significant).
int32_t index_of_record(const uint8_t* record);

}  // namespace vorel
