// The generic preparation of the type 2 and type 3 searches: a code table of
// the candidates (all q colour counts per record), a fresh best-guess record
// and an empty tie list.
#pragma once

#include <cstdint>

namespace vorel {

// Bitset mode: the table goes right behind candidate_bits and must fit in
// work_area beside it; list mode: from byte 0 over the stale bitset, and it
// must fit in work_area. A table that does not fit, a game outside the
// engine's limits, or a bitset whose candidates do not number candidate_count
// refuse the preparation: word 0 stays -1 and the search state is left alone.
// On success word 0 = candidate_count, cursor = candidate_count and a search
// of `type` is open. Returns whether it succeeded.
bool prepare_code_table_search(int32_t* status, int32_t type);

// Builds a table of the current candidates with `colour_bytes` count bytes
// per record, at the place the mode gives it (bitset mode: right behind the bitset;
// list mode: from byte 0). Returns the table's offset, or -1 when refused.
int32_t build_candidate_table(int32_t colour_bytes);

}  // namespace vorel
