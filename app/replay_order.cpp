/*
 * Estimates how many codes each recorded answer leaves, so that a history can be replayed with its
 * most selective turn first. The constructor lists the repeat patterns of a guess, scores one
 * representative guess per pattern against the codes it visits, and tallies the answers in one
 * flat table. Later lookups reduce a turn's guess to its pattern and read that table without
 * scoring again. When the codes were sampled the sizes are relative, which is enough because they
 * serve only as sort keys here.
 */
#include "replay_order.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

namespace vorel::app {
namespace {

using Tally = std::array<int32_t, VOREL_MAX_COLOURS>;

// Every way to write `left` as a sum of at most `parts` parts of at most
// `largest` each, largest part first.
void add_partitions(int32_t left, int32_t largest, int32_t parts, std::vector<int32_t>& prefix,
                    std::vector<std::vector<int32_t>>& out) {
    // This test has to come before the one on parts: a sum that uses up its last part arrives with
    // both at zero and is complete. With left 4 and 2 parts the result is {4}, {3,1}, {2,2}.
    if (left == 0) {
        out.push_back(prefix);
        return;
    }
    if (parts == 0) return;
    for (int32_t part = std::min(left, largest); part >= 1; --part) {
        prefix.push_back(part);
        add_partitions(left - part, part, parts - 1, prefix, out);
        prefix.pop_back();
    }
}

// The multiplicities of the colours a code holds, largest first.
std::vector<int32_t> multiplicities(const Tally& tally, int32_t colours) {
    std::vector<int32_t> counts;
    for (int32_t c = 0; c < colours; ++c)
        if (tally[static_cast<size_t>(c)] > 0) counts.push_back(tally[static_cast<size_t>(c)]);
    // The descending order matches the way add_partitions writes its patterns, so pattern_of can
    // compare whole vectors.
    std::sort(counts.begin(), counts.end(), std::greater<>());
    return counts;
}

bool admissible(const Tally& tally, const GameShape& shape) {
    for (int32_t c = 0; c < shape.colours; ++c)
        if (tally[static_cast<size_t>(c)] > shape.max_repeat) return false;
    return true;
}

}  // namespace

AnswerPartSizes::AnswerPartSizes(const GameShape& shape, int64_t score_budget) : shape_(shape) {
    const int32_t n = shape.positions;
    if (n < 1 || shape.colours < 1) return;
    std::vector<int32_t> prefix;
    // The repeat limit is left out here, so a guess that breaks it still finds its pattern; the
    // limit applies to the codes counted below.
    add_partitions(n, n, std::min(n, shape.colours), prefix, patterns_);
    for (const auto& pattern : patterns_) {
        std::vector<int32_t> digits;
        for (size_t colour = 0; colour < pattern.size(); ++colour)
            digits.insert(digits.end(), static_cast<size_t>(pattern[colour]), static_cast<int32_t>(colour));
        pattern_digits_.push_back(std::move(digits));
    }
    const auto cells = static_cast<size_t>((n + 1) * (n + 1));
    counts_.assign(patterns_.size() * cells, 0);

    const int64_t space = shape.code_space();
    const auto patterns = static_cast<int64_t>(patterns_.size());
    // Each code is scored once per pattern, hence the division. For 6 positions and 9 colours,
    // 8388608 / 11 gives 762600, above the 531441 codes, so nothing is sampled. The inner maximum
    // keeps one sample when the budget is smaller than the number of patterns.
    const int64_t samples = std::min(space, std::max<int64_t>(1, score_budget / patterns));
    sampled_ = samples < space;
    std::array<int32_t, VOREL_MAX_POSITIONS> digits{};
    Tally tally{};
    for (int64_t i = 0; i < samples; ++i) {
        // A prime step (prime to every code space) spreads the sample over
        // all codes; without sampling this visits every code once.
        int64_t code = sampled_ ? (i * 2'654'435'761) % space : i;
        tally.fill(0);
        for (int32_t p = 0; p < n; ++p) {
            digits[static_cast<size_t>(p)] = static_cast<int32_t>(code % shape.colours);
            code /= shape.colours;
            ++tally[static_cast<size_t>(digits[static_cast<size_t>(p)])];
        }
        if (admissible(tally, shape)) count_code(digits.data(), tally.data());
    }
}

void AnswerPartSizes::count_code(const int32_t* digits, const int32_t* tally) {
    const int32_t n = shape_.positions;
    for (size_t k = 0; k < patterns_.size(); ++k) {
        const std::vector<int32_t>& pattern = patterns_[k];
        const std::vector<int32_t>& guess = pattern_digits_[k];
        // For the pattern {2,1,1} the guess is 0,0,1,2. Against the code 0,1,1,3 it has 2 exact
        // hits, and the total is min(2,1) + min(1,2) + min(1,0) = 2.
        int32_t exact = 0;
        for (int32_t p = 0; p < n; ++p) exact += guess[static_cast<size_t>(p)] == digits[p];
        int32_t total = 0;
        for (size_t colour = 0; colour < pattern.size(); ++colour) total += std::min(pattern[colour], tally[colour]);
        ++counts_[(k * static_cast<size_t>(n + 1) + static_cast<size_t>(exact)) * static_cast<size_t>(n + 1) +
                  static_cast<size_t>(total)];
    }
}

int32_t AnswerPartSizes::pattern_of(int32_t guess) const {
    const int32_t space = shape_.code_space();
    // The engine reads only the guess's lowest digits (the guess modulo the code space).
    int64_t code = guess % space;
    // The remainder keeps the sign of a negative guess, and negative digits would index outside
    // the tally: with 1296 codes, -1 becomes 1295.
    if (code < 0) code += space;
    Tally tally{};
    for (int32_t p = 0; p < shape_.positions; ++p) {
        ++tally[static_cast<size_t>(code % shape_.colours)];
        code /= shape_.colours;
    }
    const auto found = std::find(patterns_.begin(), patterns_.end(), multiplicities(tally, shape_.colours));
    return found == patterns_.end() ? -1 : static_cast<int32_t>(found - patterns_.begin());
}

int64_t AnswerPartSizes::size(const Turn& turn) const {
    const int32_t n = shape_.positions;
    // A shape without positions or colours leaves the table empty, and pattern_of must not run
    // then, as it divides by the code space.
    const int32_t pattern = patterns_.empty() ? -1 : pattern_of(turn.guess);
    const Answer answer = turn.answer;
    if (pattern < 0 || answer.exact_hits < 0 || answer.exact_hits > n) return 0;
    const auto row = counts_.begin() + (static_cast<int64_t>(pattern) * (n + 1) + answer.exact_hits) * (n + 1);
    // A total below the exact hits tests the exact hits alone.
    if (answer.total_hits < answer.exact_hits) return std::accumulate(row, row + n + 1, int64_t{0});
    return answer.total_hits > n ? 0 : row[answer.total_hits];
}

std::vector<Turn> cheapest_filter_order(const AnswerPartSizes& sizes, std::span<const Turn> turns) {
    std::vector<std::pair<int64_t, size_t>> keyed;
    keyed.reserve(turns.size());
    // The index as second key makes equal sizes keep history order: sizes 40, 7, 40 give turns 1,
    // 0, 2.
    for (size_t i = 0; i < turns.size(); ++i) keyed.emplace_back(sizes.size(turns[i]), i);
    std::sort(keyed.begin(), keyed.end());
    std::vector<Turn> ordered;
    ordered.reserve(turns.size());
    for (const auto& [size, i] : keyed) ordered.push_back(turns[i]);
    return ordered;
}

}  // namespace vorel::app
