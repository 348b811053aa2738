/*
 * Pages through the candidates an engine still holds and turns them, with their statistics, into
 * text for a terminal. CandidatePager remembers where the last page lay; once the candidate set
 * changes it has to be reset, since that place belongs to the old set. page_size_for gives the
 * page length to reset it with, turn fetches the codes, and candidate_page_line then reads the
 * pager's rank for its heading, so it needs the page turned last.
 */
#include "candidate_view.h"

#include <algorithm>

#include <fmt/format.h>

namespace vorel::app {

std::vector<int32_t> CandidatePager::turn(EngineClient& engine, bool forward) {
    const int32_t count = engine.report().count;
    // Cut to the candidate count so that navigation that wraps round cannot list a code twice: 3
    // candidates and a page size of 10 give a page of 3.
    const int32_t size = std::min(count, page_size_);
    if (size == 0) return {};
    if (engine.list_mode()) return pick_page(engine, forward, count, size);
    std::vector<int32_t> page;
    // Up from the highest code is the lowest candidate, down from code 0 the highest.
    int32_t code = forward ? (last_ >= 0 ? last_ : engine.shape().code_space() - 1) : (first_ >= 0 ? first_ : 0);
    int32_t reached_first = -1;
    for (int32_t i = 0; i < size; ++i) {
        page.push_back(code = engine.next_candidate(code, forward ? Direction::up : Direction::down));
        if (i == 0) reached_first = code;
    }
    // `code` is now the last one reached.
    first_ = forward ? reached_first : code;
    last_ = forward ? code : reached_first;
    if (!forward) std::reverse(page.begin(), page.end());
    return page;
}

std::vector<int32_t> CandidatePager::pick_page(EngineClient& engine, bool forward, int32_t count, int32_t size) {
    // 25 candidates in pages of 10 give (24 / 10) * 10 = 20, and 20 candidates give 10, not an
    // empty page at 20. count is at least 1 here, as turn returns early on an empty set.
    const int32_t last_page = ((count - 1) / page_size_) * page_size_;
    if (rank_ < 0)
        rank_ = forward ? 0 : last_page;
    else
        rank_ = forward ? (rank_ + page_size_ < count ? rank_ + page_size_ : 0)
                        : (rank_ > 0 ? rank_ - page_size_ : last_page);
    std::vector<int32_t> page;
    // Rank 0 is the lowest code and so the last list position, count - 1. The last page stops at
    // count: ranks 20 to 24 of 25.
    for (int32_t r = rank_; r < rank_ + size && r < count; ++r) page.push_back(engine.pick(count - 1 - r));
    return page;
}

std::string candidate_page_line(const EngineClient& engine, const CandidatePager& pager,
                                const std::vector<int32_t>& page, const GameShape& shape, const CodeFormat& format) {
    std::string codes;
    for (const int32_t code : page) {
        codes += ' ';
        codes += format_code(shape, code, format);
    }
    const std::string where = engine.list_mode() && !page.empty()
                                  ? fmt::format(" ({}-{})", grouped(pager.rank() + 1),
                                                grouped(pager.rank() + static_cast<int64_t>(page.size())))
                                  : "";
    return fmt::format("{}{}:{}", count_text(engine.report().count, "candidate"), where, codes);
}

int32_t page_size_for(const EngineClient& engine, int32_t columns, int32_t code_width, int32_t most) {
    // The heading at its longest for this count: "256 candidates (251-256):".
    const int32_t count = engine.report().count;
    // Both numbers of the range get the width of the count, plus 4 for the blank, two brackets and
    // dash. With 256 candidates the heading takes 14 + 10 + 1 = 25 columns, which leaves room for
    // (80 - 1 - 25) / 5 = 10 four-column codes in 80.
    const size_t range = engine.list_mode_allowed() ? 2 * grouped(count).size() + 4 : 0;
    const auto heading = static_cast<int32_t>(count_text(count, "candidate").size() + range + 1);
    const int32_t fit = (columns - 1 - heading) / (code_width + 1);
    // Wrapped at its spaces, a line too narrow for a code after the heading
    // carries the codes on the line below, as many as fit there.
    if (fit < 1) return std::clamp((columns + 1) / (code_width + 1), 1, most);
    return std::clamp(fit, 1, most);
}

std::string statistics_text(const Report& report, const GameShape& shape, const CodeFormat& format, bool bounds_known) {
    // Pegs one column wide, on their colours when codes have colour.
    const auto symbol = [&](int32_t colour) { return format_peg(colour, format, false); };
    std::string out;
    for (int32_t p = 0; p < shape.positions; ++p) {
        std::string possible;
        for (int32_t c = 0; c < shape.colours; ++c)
            if (report.cells[static_cast<size_t>(p)][static_cast<size_t>(c)] > 0) possible += symbol(c);
        const int32_t fixed = report.fixed_colour[static_cast<size_t>(p)];
        // A fixed_colour equal to shape.colours stands for a position with no fixed colour, so it
        // must not be turned into a symbol.
        const bool is_fixed = report.count > 0 && fixed != shape.colours;
        out += fmt::format("position {}: {}{}\n", p + 1, possible.empty() ? "-" : possible,
                           is_fixed ? fmt::format("  (fixed: {})", symbol(fixed)) : "");
    }
    if (!bounds_known) {
        out += "colour counts are tracked with --track-bounds\n";
        return out;
    }
    std::string mins, maxs;
    for (int32_t c = 0; c < shape.colours; ++c) {
        mins += fmt::format(" {}={}", symbol(c), report.colour_min[static_cast<size_t>(c)]);
        maxs += fmt::format(" {}={}", symbol(c), report.colour_max[static_cast<size_t>(c)]);
    }
    out += fmt::format("at least:{}\nat most: {}\n", mins, maxs);
    return out;
}

std::optional<std::vector<int32_t>> all_candidates(EngineClient& engine, int32_t most) {
    const int32_t count = engine.report().count;
    // Too many candidates give nullopt, no candidates an empty vector, so a caller can tell the
    // two apart.
    if (count > most) return std::nullopt;
    std::vector<int32_t> codes;
    codes.reserve(static_cast<size_t>(count));
    if (engine.list_mode()) {
        for (int32_t position = count; position-- > 0;) codes.push_back(engine.pick(position));
        return codes;
    }
    int32_t code = engine.shape().code_space() - 1;
    for (int32_t i = 0; i < count; ++i) codes.push_back(code = engine.next_candidate(code, Direction::up));
    return codes;
}

}  // namespace vorel::app
