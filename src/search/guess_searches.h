// The guess searches of tav4 types 0 to 3, called by the dispatch.
// a == 0 prepares a search; any other a continues it (a marker pass).
#pragma once

#include <cstdint>

namespace vorel {

// Types 0 (over a code table) and 1 (over the candidate set directly).
void pattern_search(int32_t* status, int32_t a, int32_t type);
// Type 2: the candidates themselves as guesses.
void candidate_scan(int32_t* status, int32_t a);
// Type 3: every admissible code, one lap of the code space.
void code_space_scan(int32_t* status, int32_t a);

}  // namespace vorel
