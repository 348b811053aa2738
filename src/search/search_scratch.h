// Everything the guess searches keep between calls, laid over the engine
// state's search scratch, so that the state stays one object.
//
// Only one search is open at a time (search_session.h): types 2 and 3 find
// the colour classes of their own set afresh when they are prepared, and
// share the record they keep them in.
#pragma once

#include "engine/engine_state.h"
#include "evaluation/partial_partition.h"
#include "search/code_space_lap.h"
#include "search/colour_classes.h"
#include "search/search_session.h"

namespace vorel {

struct SearchScratch {
    SearchSession session;
    ColourClasses colour_classes;
    bool candidate_scan_has_colour_classes;  // type 2: the classes were found and any() holds
    CodeSpaceLap code_space_lap;
    PartialTables sweep_tables;  // type 1's counters (pattern_sweep.cpp)
};

inline SearchScratch& search_scratch() { return scratch_as<SearchScratch>(engine.search_scratch); }

inline SearchSession& search_session() { return search_scratch().session; }

}  // namespace vorel
