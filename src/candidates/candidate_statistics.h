// Statistics of the candidate set and the status report that hands them out.
#pragma once

#include <cstdint>

namespace vorel {

// Completion of a new game's build pass: counts the admissible codes, sets the
// statistics a new game has by symmetry and writes the status report.
// current_code has been set by the build pass.
void finish_setup(int32_t* status);

// Writes status words 0 and 1 (candidate_count, current_code), the fixed colour
// of each position, colour_min, colour_max and cell_counts, for the positions
// and colours of the game only; every other word keeps its value. Refreshes
// fixed_colour.
void report_status(int32_t* status);

}  // namespace vorel
