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

#include "library/game_codes.h"

namespace vorel::library {

class HistorySymmetry {
public:
    // `guesses`: the code indexes guessed so far (their answers need not be
    // known); `held`: bit c set when some candidate holds colour c.
    void build(const GameCodes& game, std::span<const int32_t> guesses, uint32_t held);

    // Whether the code with these digits is the lowest of its family.
    bool canonical(const uint8_t* digits) const;

    // Number of position permutations kept (for reports and tests).
    size_t renamings() const { return renamings_.size(); }

private:
    struct Renaming {
        uint8_t target[8];         // position p moves to target[p]
        int8_t colour[20];         // used colours' new names; -1 for free colours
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
    std::vector<Renaming> renamings_;
};

}  // namespace vorel::library
