// Plain re-statements of the type 2 and type 3 rules for the tests: every
// guess scored against every candidate by code indexes, no table, no early
// rejection (a rejected guess could never be taken, so results agree).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/candidate_bitset.h"
#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "engine/scoring.h"

namespace vorel::testing {

struct Rating {
    int32_t worst = 0, parts = 0, is_candidate = 0;
};

// Candidates in table order: list order in list mode, descending index otherwise.
inline std::vector<int32_t> candidates_in_table_order() {
    std::vector<int32_t> codes;
    if (engine.list_mode != 0) return {engine.candidate_list, engine.candidate_list + engine.candidate_count};
    for (int32_t index = engine.code_space - 1; index >= 0; --index)
        if (bit_test(index)) codes.push_back(index);
    return codes;
}

inline Rating rate(int32_t guess, const std::vector<int32_t>& candidates) {
    std::map<std::pair<int32_t, int32_t>, int32_t> parts;
    Rating rating;
    for (int32_t code : candidates) {
        const Answer a = score_indexes(guess, code, engine.positions, engine.colours);
        const int32_t size = ++parts[{a.total_hits, a.exact_hits}];
        rating.worst = size > rating.worst ? size : rating.worst;
        if (code == guess) rating.is_candidate = 1;
    }
    rating.parts = static_cast<int32_t>(parts.size());
    return rating;
}

inline int32_t reference_score(int32_t code) {
    int32_t digits[digit_slots], tally[max_colours];
    split_index(code, engine.positions, engine.colours, digits, tally);
    int32_t score = 0;
    for (int32_t p = 0; p < engine.positions; ++p) score += engine.cell_counts[digits[p]][p];
    return score;
}

// The best-guess record of a scan taken one guess at a time: what the
// engine holds in current_code, best_worst, best_part_count and, by type,
// best_score and the tie list (type 2) or best_is_candidate (type 3).
struct ScanRecord {
    int32_t code = 0;  // type 3: a code index; type 2: a record number; types 0, 1: a mask
    int32_t worst = 0, parts = 0, flag = 0, score = 0;
    std::vector<int32_t> ties;  // type 2: record numbers, in scan order
    bool taken = false;         // a guess was taken since the preparation
};

// A scan prepared on the current candidate set, with current_code as it
// stood. A step takes one guess (type 2), one code of the lap (type 3), or
// what one continuation call of types 0 and 1 takes.
class ReferenceScan {
public:
    explicit ReferenceScan(int32_t current_code) : candidates_(candidates_in_table_order()) {
        record_.code = current_code;
        record_.worst = engine.candidate_count + 1;
    }
    virtual ~ReferenceScan() = default;
    virtual bool done() const = 0;
    virtual void step() = 0;
    const ScanRecord& record() const { return record_; }
    const std::vector<int32_t>& candidates() const { return candidates_; }

protected:
    std::vector<int32_t> candidates_;
    ScanRecord record_;
};

// Type 2: the candidates as guesses in table order.
class ReferenceCandidateScan : public ReferenceScan {
public:
    using ReferenceScan::ReferenceScan;
    bool done() const override { return next_ == candidates_.size(); }
    void step() override {
        const int32_t record = static_cast<int32_t>(next_);
        const int32_t guess = candidates_[next_++];
        const Rating r = rate(guess, candidates_);
        const int32_t score = reference_score(guess);
        ScanRecord& b = record_;
        if (r.worst > b.worst) return;
        if (r.worst == b.worst && r.parts < b.parts) return;
        if (r.worst == b.worst && r.parts == b.parts && score < b.score) return;
        if (r.worst < b.worst || r.parts > b.parts || score > b.score) b.ties.clear();
        b.worst = r.worst;
        b.parts = r.parts;
        b.score = score;
        b.ties.push_back(record);
        b.code = record;
        b.taken = true;
    }

private:
    size_t next_ = 0;
};

// Type 3: the lap from `origin`, one code at a time.
class ReferenceLap : public ReferenceScan {
public:
    ReferenceLap(int32_t origin, int32_t current_code) : ReferenceScan(current_code), code_(origin) {}
    bool done() const override { return steps_ == engine.code_space; }
    void step() override {
        ++steps_;
        code_ = code_ == 0 ? engine.code_space - 1 : code_ - 1;
        int32_t digits[digit_slots], tally[max_colours];
        split_index(code_, engine.positions, engine.colours, digits, tally);
        for (int32_t c = 0; c < engine.colours; ++c)
            if (tally[c] > engine.max_repeat) return;
        const Rating r = rate(code_, candidates_);
        ScanRecord& b = record_;
        const bool take =
            r.worst < b.worst ||
            (r.worst == b.worst && (r.is_candidate > b.flag || (r.is_candidate == b.flag && r.parts >= b.parts)));
        if (!take) return;
        b = {code_, r.worst, r.parts, r.is_candidate, 0, {}, true};
    }

private:
    int32_t code_;
    int32_t steps_ = 0;
};

// Types 0 and 1: the canonical pattern of each mask, from 2^(n-1) - 1 down;
// one step is one continuation call, which evaluates one admissible pattern
// or reaches mask 0.
class ReferencePatternScan : public ReferenceScan {
public:
    using ReferenceScan::ReferenceScan;
    bool done() const override { return mask_ < 0; }
    void step() override {
        while (mask_ >= 0) {
            const int32_t mask = mask_--;
            const int32_t guess = pattern_code(mask);
            if (guess < 0) continue;
            const Rating r = rate(guess, candidates_);
            if (r.worst < record_.worst || (r.worst == record_.worst && r.parts >= record_.parts)) {
                record_.code = mask;
                record_.worst = r.worst;
                record_.parts = r.parts;
                record_.taken = true;
            }
            return;
        }
    }
    // The code index of a mask's pattern, or -1 when it is not admissible.
    static int32_t pattern_code(int32_t mask) {
        const int32_t n = engine.positions, q = engine.colours;
        const int32_t p = __builtin_popcount(static_cast<uint32_t>(mask));
        if (p >= q) return -1;
        int32_t digits[digit_slots], count[digit_slots] = {};
        digits[0] = p;
        for (int32_t i = 1; i < n; ++i) digits[i] = digits[i - 1] - (mask >> (i - 1) & 1);
        for (int32_t i = 0; i < n; ++i) ++count[digits[i]];
        for (int32_t c = 0; c < n; ++c) {
            if (count[c] > engine.max_repeat) return -1;
            if (c > 0 && count[c] > count[c - 1]) return -1;
        }
        int32_t index = 0;
        for (int32_t i = n - 1; i >= 0; --i) index = index * q + digits[i];
        return index;
    }

private:
    int32_t mask_ = (1 << (engine.positions - 1)) - 1;
};

struct Type2Result {
    std::vector<int32_t> ties;  // code indexes, in scan order
    int32_t chosen = -1;
};

// Makes the draw itself when `randomize` is set, like the engine at completion.
inline Type2Result reference_type2() {
    ReferenceCandidateScan scan(engine.current_code);
    while (!scan.done()) scan.step();
    Type2Result result;
    for (const int32_t record : scan.record().ties)
        result.ties.push_back(scan.candidates()[static_cast<size_t>(record)]);
    if (result.ties.empty()) return result;
    result.chosen = engine.randomize != 0
                        ? result.ties[static_cast<size_t>(random_below(static_cast<int32_t>(result.ties.size())))]
                        : result.ties.back();
    return result;
}

// The lap from `origin`; returns -1 when no code was taken.
inline int32_t reference_type3(int32_t origin) {
    ReferenceLap lap(origin, -1);
    while (!lap.done()) lap.step();
    return lap.record().code;
}

}  // namespace vorel::testing
