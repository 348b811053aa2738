// A plain model of the candidate set for the tests: every code split by
// division, every answer scored by the scoring rule, nothing incremental.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/code_numbering.h"
#include "engine/engine_state.h"
#include "engine/scoring.h"
#include "engine/state_capacities.h"
#include "support/game_driver.h"
#include "vorel.h"

namespace vorel::testing {

// Keeps one membership flag per code index and works out by exhaustive scans what the engine's
// candidate passes should produce. admissible() must build the model first, since it sets the
// sizes the other methods loop over; each apply() then only removes codes. descending() and
// filter_report() read the flags that remain, the latter passing its tallies to
// write_statistics().
struct CandidateModel {
    int32_t n = 0, k = 0, q = 0, space = 0;
    std::vector<char> member;  // by code index

    static CandidateModel admissible(int32_t n, int32_t k, int32_t q) {
        CandidateModel m;
        m.n = n;
        m.k = k;
        m.q = q;
        m.space = static_cast<int32_t>(code_space_of(n, q));
        m.member.assign(static_cast<size_t>(m.space), 0);
        int32_t digits[digit_slots], tally[max_colours];
        for (int32_t i = 0; i < m.space; ++i) {
            split_index(i, n, q, digits, tally);
            bool ok = true;
            // A code is admissible when no colour occurs more than k times: with k = 2, digits 1 1
            // 1 0 are out because colour 1 has tally 3.
            for (int32_t c = 0; c < q; ++c) ok = ok && tally[c] <= k;
            m.member[static_cast<size_t>(i)] = ok;
        }
        return m;
    }

    void apply(int32_t guess, int32_t exact, int32_t total) {
        // The remainder keeps the sign of the guess, so negatives need the extra step: with space
        // 1296, guess -1 becomes 1295 and 1297 becomes 1.
        guess %= space;
        if (guess < 0) guess += space;
        for (int32_t i = 0; i < space; ++i) {
            if (!member[static_cast<size_t>(i)]) continue;
            const Answer a = score_indexes(guess, i, n, q);
            // When exact exceeds total, the total is ignored: exact 2 with total 0 keeps every
            // member with two exact hits.
            const bool ok = a.exact_hits == exact && (exact > total || a.total_hits == total);
            member[static_cast<size_t>(i)] = ok;
        }
    }

    int32_t count() const {
        int32_t c = 0;
        for (char b : member) c += b;
        return c;
    }

    std::vector<int32_t> descending() const {
        std::vector<int32_t> out;
        for (int32_t i = space - 1; i >= 0; --i)
            if (member[static_cast<size_t>(i)]) out.push_back(i);
        return out;
    }

    // The status block a filter report writes over `before`.
    Status filter_report(const Status& before, int32_t previous_code, bool track) const {
        // Starting from a copy keeps the old value of each word the report does not write.
        Status s = before;
        int32_t cells[max_colours][max_positions] = {};
        int32_t low[max_colours], high[max_colours];
        // These starting values reach the status unchanged when track is false or no candidate
        // remains: minimum n, maximum 0.
        for (int32_t c = 0; c < q; ++c) low[c] = n, high[c] = 0;
        int32_t digits[digit_slots], tally[max_colours];
        // An empty set reports the previous code; otherwise the descending loop leaves the lowest
        // member here.
        int32_t lowest = previous_code;
        for (int32_t i = space - 1; i >= 0; --i) {
            if (!member[static_cast<size_t>(i)]) continue;
            lowest = i;
            split_index(i, n, q, digits, tally);
            for (int32_t p = 0; p < n; ++p) ++cells[digits[p]][p];
            if (!track) continue;
            for (int32_t c = 0; c < q; ++c) {
                if (tally[c] < low[c]) low[c] = tally[c];
                if (tally[c] > high[c]) high[c] = tally[c];
            }
        }
        s[0] = count();
        s[1] = lowest;
        write_statistics(s, cells, low, high);
        return s;
    }

    void write_statistics(Status& s, const int32_t (&cells)[max_colours][max_positions], const int32_t* low,
                          const int32_t* high) const {
        for (int32_t p = 0; p < n; ++p) {
            int32_t seen = 0, colour = 0;
            for (int32_t c = 0; c < q; ++c)
                if (cells[c][p] != 0) ++seen, colour = c;
            // No colour seen gives 0, one gives that colour, several give q: with q = 6, colours 3
            // and 5 give 6.
            s[VOREL_STATUS_FIXED_COLOUR + p] = seen == 0 ? 0 : (seen == 1 ? colour : q);
            for (int32_t c = 0; c < q; ++c) s[VOREL_STATUS_CELL(p, c)] = cells[c][p];
        }
        for (int32_t c = 0; c < q; ++c) {
            s[VOREL_STATUS_COLOUR_MIN + c] = low[c];
            s[VOREL_STATUS_COLOUR_MAX + c] = high[c];
        }
    }
};

// The engine's bitset as a model membership vector (only the code-space bits).
inline std::vector<char> engine_members() {
    std::vector<char> out(static_cast<size_t>(engine.code_space));
    for (int32_t i = 0; i < engine.code_space; ++i)
        out[static_cast<size_t>(i)] = (candidate_bits()[i >> 3] >> (i & 7)) & 1;
    return out;
}

// The bits of the last byte past the code space, which must stay 0.
inline uint32_t bits_past_code_space() {
    // A full last byte has no spare bits, and a shift by 0 would return real candidates. For 27
    // codes, the shift by 3 leaves five spare bits.
    if (engine.code_space % 8 == 0) return 0;
    return candidate_bits()[engine.bitset_bytes - 1] >> (engine.code_space % 8);
}

inline std::vector<int32_t> status_words(const Status& s) {
    return std::vector<int32_t>(s.words, s.words + VOREL_STATUS_WORDS);
}

}  // namespace vorel::testing
