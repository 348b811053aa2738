// Renamings of positions and colours that keep every guess of a history in
// place, and so map the candidates onto themselves and keep every answer.
// Guesses that turn into each other under such a renaming split the
// candidates alike (the same part sizes, the same candidate flag), so a
// search need only try the lowest code of each family: the canonical one.
// Every search that picks the lowest code among its best guesses picks a
// canonical code, so trying only those changes no result.
//
// A renaming is a permutation of positions together with a permutation of
// colours. On the colours that the history uses it is forced by the
// position permutation; colours that no guess has used yet may be renamed
// freely among themselves, and so may the colours that no candidate holds
// (used or not: exchanging two of them maps every candidate to itself). Without history every code of one repeat pattern
// is in one family, and the canonical code reads, from the last position
// down, colour 0 for the most frequent colour, then 1, and so on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "strategy_library/game_codes.h"

namespace vorel::strategy_library::detail {

class HistorySymmetry {
public:
    // `guesses`: the code indexes guessed so far (their answers need not be
    // known); `held`: bit c set when some candidate holds colour c.
    void build(const GameCodes& game, std::span<const int32_t> guesses, uint32_t held);

    // Whether the code with these digits is the lowest of its family.
    bool canonical(const uint8_t* digits) const;

    // True when the only renamings left are those of the free colours: then
    // whether a code is canonical is decided by position0_mask.
    bool identity_only() const { return !empty_history_ && renamings_.size() == 1; }
    // With identity_only: bit x set when the code with these digits at
    // positions 1 .. n-1 and colour x at position 0 is canonical.
    uint32_t position0_mask(const uint8_t* digits) const;

    // Calls visit(base, mask), until it returns true, for every block of codes that share positions
    // 1 .. n-1 and hold a canonical admissible code, lowest block first:
    // `base` is the block's code with colour 0 at position 0, bit x of
    // `mask` says that base + x is canonical and admissible. Without
    // history or with renamings of positions left, every block is tried
    // code by code; otherwise only canonical blocks are ever visited.
    template <class Visit>
    bool for_each_canonical_block(const GameCodes& game, Visit&& visit) const {
        if (identity_only()) {
            VisitOnly<Visit> walker{visit};
            return walk_blocks(game, walker);
        }
        const std::vector<int32_t>& codes = game.codes();
        const int32_t all = static_cast<int32_t>(codes.size());
        for (int32_t first = 0, end = 0; first < all; first = end) {
            const int32_t base = codes[static_cast<size_t>(first)] - codes[static_cast<size_t>(first)] % colours_;
            // The renamings hold the identity, which keeps only the codes of
            // position0_mask: the others need no renaming tried.
            const uint32_t kept = empty_history_ ? ~uint32_t{0} : position0_mask(game.record(first));
            uint32_t mask = 0;
            for (end = first; end < all && codes[static_cast<size_t>(end)] < base + colours_; ++end) {
                const uint32_t bit = uint32_t{1} << (codes[static_cast<size_t>(end)] - base);
                if ((kept & bit) != 0 && canonical(game.record(end))) mask |= bit;
            }
            if (mask != 0 && visit(base, mask)) return true;
        }
        return false;
    }

    // With identity_only: the blocks as for_each_canonical_block visits them,
    // walker.visit(base, mask) for each, and the walker hears of every
    // colour placed on the way, from position n-1 down to 1: enter(t, c)
    // before the blocks with colour c at position t (false skips them all)
    // and leave(t, c) after them, whatever enter said.
    template <class Walker>
    bool walk_blocks(const GameCodes& game, Walker& walker) const {
        BlockWalk walk;
        walk.place = 1;
        for (int32_t p = 1; p < positions_; ++p) walk.place *= colours_;
        return descend(game, positions_ - 1, 0, walk, walker);
    }

    // Number of position permutations kept (for reports and tests).
    size_t renamings() const { return renamings_.size(); }

private:
    template <class Visit>
    struct VisitOnly {
        Visit& visit_block;
        bool enter(int32_t, int32_t) { return true; }
        void leave(int32_t, int32_t) {}
        bool visit(int32_t base, uint32_t mask) { return visit_block(base, mask); }
    };

    struct BlockWalk {
        int32_t place = 1;  // colours^t for the position being filled
        bool appeared[20] = {};
        int32_t handed_out[2] = {0, 0};
        int32_t tally[20] = {};
        // The same as bits, so that a block's mask takes a few word operations.
        uint32_t appeared_bits = 0;
        uint32_t full_bits = 0;  // colours already held max_repeat times
    };

    // Fills position t (n-1 down to 1) with every colour that keeps the
    // code canonical and admissible so far, then visits the block.
    template <class Walker>
    bool descend(const GameCodes& game, int32_t t, int32_t base, BlockWalk& walk, Walker& walker) const {
        const int32_t limit = game.max_repeat();
        if (t == 0) {
            // Position 0 may take a fixed colour, one that has appeared, or
            // the next of each free group.
            uint32_t mask = fixed_colours_ | walk.appeared_bits;
            for (int32_t group = 0; group < 2; ++group)
                if (walk.handed_out[group] < group_size_[group])
                    mask |= uint32_t{1} << group_colours_[group][walk.handed_out[group]];
            mask &= ~walk.full_bits;
            return mask != 0 && walker.visit(base, mask);
        }
        const int32_t place = walk.place;
        for (int32_t c = 0; c < colours_; ++c) {
            if (walk.tally[c] >= limit) continue;
            const int32_t group = group_of_[c];
            const bool first_of_group = group >= 0 && !walk.appeared[c];
            if (first_of_group && group_colours_[group][walk.handed_out[group]] != c) continue;
            const uint32_t bit = uint32_t{1} << c;
            if (first_of_group) {
                walk.appeared[c] = true;
                walk.appeared_bits |= bit;
                ++walk.handed_out[group];
            }
            if (++walk.tally[c] >= limit) walk.full_bits |= bit;
            walk.place = place / colours_;
            const bool stop = walker.enter(t, c) && descend(game, t - 1, base + c * place, walk, walker);
            walker.leave(t, c);
            walk.place = place;
            --walk.tally[c];
            walk.full_bits &= ~bit;
            if (first_of_group) {
                walk.appeared[c] = false;
                walk.appeared_bits &= ~bit;
                --walk.handed_out[group];
            }
            if (stop) return true;
        }
        return false;
    }

    struct Renaming {
        uint8_t target[8];  // position p moves to target[p]
        int8_t colour[20];  // used colours' new names; -1 for free colours
    };
    bool canonical_without_history(const uint8_t* digits) const;
    bool beaten_by(const Renaming& r, const uint8_t* digits) const;
    void extend(std::vector<uint8_t>& guess_digits, size_t guesses, int32_t p, Renaming& r, bool* taken);

    int32_t positions_ = 0;
    int32_t colours_ = 0;
    bool empty_history_ = true;
    // Colours renamed freely, by group: 0 unused and held, 1 held by no
    // candidate; -1 for colours the renaming fixes. Each group's colours ascending.
    int8_t group_of_[20] = {};
    uint8_t group_colours_[2][20] = {};
    int32_t group_size_[2] = {};
    uint32_t fixed_colours_ = 0;  // bit c: group_of_[c] < 0
    std::vector<Renaming> renamings_;
};

}  // namespace vorel::strategy_library::detail
