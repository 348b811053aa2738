// Which guess search is prepared, and the facts a continuation call relies on.
//
// The continuation calls of types 0 to 3 read a code table, a cursor and
// scratch digits that a preparation left behind. Any other pass in between
// (or no preparation at all) leaves them meaningless, so the preparation
// records what it built and every continuation call first checks that nothing
// has moved. A failed check ends the call as a completed search that proposes
// the code last handed back, so out-of-protocol calls stay inside the engine's
// storage and a caller's "continue while word 0 reads -1" loop still stops.
#pragma once

#include <cstdint>

namespace vorel {

// Plain data in the engine state's search scratch (search_scratch.h): all
// zero, as at load, is no open search.
struct SearchSession {
    int32_t open;  // 1 while a search is open
    int32_t type;  // the prepared strategy type
    // The game and candidate set the search was prepared for.
    int32_t positions;
    int32_t colours;
    int32_t code_space;
    int32_t candidate_count;
    int32_t list_mode;
    // Where the last call of this search left `cursor` and `current_code`.
    int32_t cursor;
    int32_t current_code;
    // The records the search evaluates against (types 0, 2, 3).
    int32_t table_offset;
    int32_t record_count;
    int32_t record_bytes;
};

// The open search, in the engine state; defined in search_scratch.h, which
// every caller includes.
inline SearchSession& search_session();

// True when a game inside the engine's limits is set up (parameters and the
// derived sizes agree); guess searches refuse to prepare otherwise.
bool game_is_well_formed();

// Opens a search of `type` over the current candidate set; cursor as left by the preparation.
void open_search(int32_t type, int32_t table_offset, int32_t record_count, int32_t record_bytes);

// True when a search of `type` is open and nothing else has changed the state it relies on.
bool search_continues(int32_t type);

// Remembers the cursor and current_code this call leaves, for the next continuation to check.
void keep_search_cursor();

// The first byte of work_area past the open search's table and its padding,
// rounded up to 64: where a search may keep scratch of its own.
int64_t past_table_offset();

// Closes the open search: after completion or a refused preparation.
void close_search();

// Answers a continuation call that has no open search to continue: word 0 =
// candidate_count, word 1 = the code last handed back, as a completed search
// that took nothing reports.
void end_without_open_search(int32_t* status);

}  // namespace vorel
