/*
 * Guards guess searches that span several calls by comparing a snapshot with the live engine
 * state. open_search() takes the snapshot, search_continues() compares it, and
 * keep_search_cursor() renews its two moving fields after a call has advanced them.
 */
#include "search/search_session.h"

#include "engine/engine_state.h"
#include "engine/game_validity.h"
#include "search/code_table.h"
#include "search/search_scratch.h"
#include "vorel.h"

namespace vorel {

bool game_is_well_formed() {
    if (!game_within_limits(engine.positions, engine.max_repeat, engine.colours)) return false;
    if (bounded_code_space(engine.positions, engine.colours) != engine.code_space) return false;
    // The byte count rounds up: 1296 codes need 162 bytes, 1297 need 163.
    if (engine.bitset_bytes != (engine.code_space + 7) / 8 || engine.last_colour != engine.colours - 1) return false;
    return engine.candidate_count >= 0 && engine.candidate_count <= engine.code_space;
}

int64_t past_table_offset() {
    // Widening before the multiplication keeps the product of records and record size from
    // overflowing 32 bits.
    const int64_t table_end = search_session().table_offset +
                              static_cast<int64_t>(search_session().record_count) * search_session().record_bytes +
                              table_padding_bytes;
    // An end at 130 becomes 192, while one at 128 stays there.
    return (table_end + 63) / 64 * 64;
}

void open_search(int32_t type, int32_t table_offset, int32_t record_count, int32_t record_bytes) {
    // The values follow the field order of SearchSession. The cursor and current code are read
    // from the engine here, so a preparation must set them before opening.
    search_session() = {1,
                        type,
                        engine.positions,
                        engine.colours,
                        engine.code_space,
                        engine.candidate_count,
                        engine.list_mode,
                        engine.cursor,
                        engine.current_code,
                        table_offset,
                        record_count,
                        record_bytes};
}

bool search_continues(int32_t type) {
    const SearchSession& s = search_session();
    return s.open != 0 && s.type == type && s.positions == engine.positions && s.colours == engine.colours &&
           s.code_space == engine.code_space && s.candidate_count == engine.candidate_count &&
           s.list_mode == engine.list_mode && s.cursor == engine.cursor && s.current_code == engine.current_code;
}

void keep_search_cursor() {
    // Without this, a search that moved its own cursor would fail the next search_continues().
    search_session().cursor = engine.cursor;
    search_session().current_code = engine.current_code;
}

// The other fields keep their old values, which search_continues() ignores once open is 0.
void close_search() { search_session().open = 0; }

void end_without_open_search(int32_t* status) {
    status[VOREL_STATUS_RESULT] = engine.candidate_count;
    status[VOREL_STATUS_CODE] = engine.code_handed_back;
}

}  // namespace vorel
