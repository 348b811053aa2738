#include "search/search_preparation.h"

#include "engine/engine_state.h"
#include "engine/state_capacities.h"
#include "search/best_guess.h"
#include "search/code_table.h"
#include "search/search_session.h"
#include "vorel.h"

namespace vorel {

int32_t build_candidate_table(int32_t colour_bytes) {
    if (!game_is_well_formed()) return -1;
    const int32_t record_bytes = engine.positions + colour_bytes;
    const int32_t count = engine.candidate_count;
    if (engine.list_mode != 0) {
        // The list holds every candidate only up to its capacity; the bitset
        // is stale and the table takes its place.
        if (count > candidate_list_capacity || !table_fits(0, record_bytes, count)) return -1;
        build_table_from_list(0, colour_bytes, count);
        return 0;
    }
    const int32_t offset = engine.bitset_bytes;
    if (!table_fits(offset, record_bytes, count)) return -1;
    // Writes at most `count` records, so a bitset that disagrees with the
    // count stays inside the room just tested; such a table is refused.
    if (build_table_from_bits(offset, colour_bytes, count) != count) return -1;
    return offset;
}

bool prepare_code_table_search(int32_t* status, int32_t type) {
    status[VOREL_STATUS_RESULT] = VOREL_PENDING;
    const int32_t offset = build_candidate_table(engine.colours);
    if (offset < 0) {
        close_search();
        return false;
    }
    const int32_t count = engine.candidate_count;
    engine.code_table = offset;
    status[VOREL_STATUS_RESULT] = count;
    reset_best_guess();
    engine.best_score = 0;
    clear_ties();
    engine.cursor = count;
    open_search(type, offset, count, engine.positions + engine.colours);
    return true;
}

}  // namespace vorel
