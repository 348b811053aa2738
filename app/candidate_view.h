// What the interactive commands show of the candidate set: pages of
// candidates in increasing code order, the colours still possible at each
// position, and for a short set every candidate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "code_text.h"
#include "engine_client.h"

namespace vorel::app {

// Paging through the candidates in increasing code order. In list mode a
// page is picked by list position (the list runs from the highest code
// down); in bitset mode each code is reached from the one before by the
// engine's navigation, which wraps round at either end.
class CandidatePager {
public:
    explicit CandidatePager(int32_t page_size = 10) { reset(page_size); }

    // Back to the first page; the pages to come hold `page_size` codes.
    void reset(int32_t page_size) {
        page_size_ = page_size > 0 ? page_size : 1;
        first_ = last_ = -1;
        rank_ = -1;
    }

    // The page after (forward) or before the one shown last.
    std::vector<int32_t> turn(EngineClient& engine, bool forward);
    // List mode: the rank of the first code of the page shown last, 0 = lowest.
    int32_t rank() const { return rank_; }

private:
    std::vector<int32_t> pick_page(EngineClient& engine, bool forward, int32_t count, int32_t size);

    int32_t page_size_;
    int32_t first_ = -1;
    int32_t last_ = -1;
    int32_t rank_ = -1;
};

// One line of candidates: "256 candidates (1-10): CCCA DCCA ...".
std::string candidate_page_line(const EngineClient& engine, const CandidatePager& pager,
                                const std::vector<int32_t>& page, const GameShape& shape, const CodeFormat& format);

// How many codes of `code_width` columns fit on a line of `columns` after
// the heading of a page of the engine's current candidates (or, when none
// does, on a line of their own below it), at most `most`, at least 1.
int32_t page_size_for(const EngineClient& engine, int32_t columns, int32_t code_width, int32_t most);

// The colours still possible at each position ("position 1: ABCD  (fixed: A)"),
// and each colour's fewest and most occurrences when they are known.
std::string statistics_text(const Report& report, const GameShape& shape, const CodeFormat& format, bool bounds_known);

// Every candidate, lowest first, when there are at most `most`; nothing otherwise.
std::optional<std::vector<int32_t>> all_candidates(EngineClient& engine, int32_t most);

}  // namespace vorel::app
