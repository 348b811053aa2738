// The best-guess record and the tie list shared by the searches of types 0-3.
//
// The record lives in the engine state (best_worst, best_part_count,
// best_score, best_is_candidate, current_code); the tie list collects, in
// scan order, the records of the type 2 guesses that equal the best one on
// every criterion.
#pragma once

#include <cstdint>

namespace vorel {

// Start of a search: no guess taken yet. No part can exceed candidate_count,
// so the first guess evaluated always beats best_worst = candidate_count + 1.
void reset_best_guess();

// True once a guess has been taken since the preparation.
bool best_guess_taken();

void clear_ties();

// Takes `record` as the latest of the equal best guesses: it becomes
// current_code and joins the tie list. A list already holding its full
// capacity keeps its entries; current_code still follows the latest guess.
void add_tie(int32_t record);

// The record a finished type 2 scan proposes: with `randomize`, the tie-list
// entry random_below(tie_count) (one draw); otherwise current_code, the last
// tie. `record_count` bounds the entries that can be records.
int32_t chosen_tie(int32_t record_count);

}  // namespace vorel
