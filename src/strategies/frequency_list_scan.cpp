/*
 * Ranks candidate-list entries in resumable slices of at most `budget`, handing the ranking each
 * entry's list position rather than its code.
 */
#include "engine/engine_state.h"
#include "strategies/frequency_scan.h"

namespace vorel {

bool scan_list_entries(FrequencyRanking& ranking, int32_t budget, int32_t length) {
    const int32_t origin = engine.scan_origin;
    int32_t cursor = engine.cursor;
    int32_t digits[digit_slots];
    bool ended = false;
    while (budget > 0) {
        // List entries are not consecutive, so each one is split by division.
        digits_of_index(static_cast<uint32_t>(engine.candidate_list[cursor]), ranking.positions, ranking.colours,
                        digits);
        ranking.consider(frequency_score(digits), digits, cursor);
        if (++cursor == length) cursor = 0;
        --budget;
        // Tested after the step, so a scan that starts at its origin still covers the whole list:
        // length 5, origin 3 visits 3, 4, 0, 1, 2.
        if (cursor == origin) {
            ended = true;
            break;
        }
    }
    engine.cursor = cursor;
    return ended;
}

}  // namespace vorel
