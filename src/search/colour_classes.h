// Colours that the candidate set cannot tell apart.
//
// Two colours are interchangeable when exchanging them everywhere maps the
// candidates onto themselves: colours that no guess so far has used, for
// one, or colours that no candidate holds. Exchanging such colours in a guess
// then keeps its whole partition (the answers to it from the exchanged
// candidates are the old ones) and whether it is a candidate. Interchange is
// an equivalence, so the colours fall into classes, and codes that turn into
// each other by renaming colours within their classes share one outcome.
//
// The code-space lap evaluates the highest code of each such family, which it
// meets first, and takes that outcome for the others. The highest member
// renames the colours of each class, in order of first appearance from the
// last position down, to the class's highest colours: every colour keeps its
// count, so it is admissible exactly when the others are. Outcomes are kept
// in a table indexed by code and read only for codes the lap meets after
// the code that wrote them. A guess rejected there stays rejected for the
// others: the rejection bound only falls during a lap.
#pragma once

#include <cstdint>

#include "engine/state_capacities.h"
#include "evaluation/partition_evaluation.h"

namespace vorel {

class ColourClasses {
public:
    // Finds the classes of the candidates in `records` (the search's code
    // table, highest code first). Worth its cost only on larger sets.
    void find(const uint8_t* records, int32_t count, int32_t record_bytes);
    // Whether some class has two colours or more.
    bool any() const { return any_; }

    // The outcome table for this call: `area` is 4-byte aligned and holds
    // `area_bytes`. False (and no use of the classes) when it is too small.
    bool place_outcomes(uint8_t* area, int64_t area_bytes);

    // For the block of codes whose positions 1 .. n-1 hold `digits` 1 .. n-1.
    void start_block(const int32_t* digits);
    // The highest code of the family of the block's code with `x` at position 0.
    // Asked for every code of the lap, so it is defined here, to be inlined.
    int32_t family_top(int32_t x) const {
        const int32_t k = class_of_[x];
        int32_t colour = x;
        // A colour of the class not met in the rest takes the next one handed out.
        if (size_[k] >= 2) colour = renamed_[x] >= 0 ? renamed_[x] : members_[k][used_[k]];
        return rest_index_ + colour;
    }

    // The lap from `origin` (going down from origin - 1, around past 0) meets `a` before `b`.
    static bool met_before(int32_t a, int32_t b, int32_t origin, int32_t code_space) {
        const auto place = [&](int32_t code) {  // how many codes of the lap come before `code`
            const int64_t behind = static_cast<int64_t>(origin) - 1 - code;
            return behind >= 0 ? behind : behind + code_space;
        };
        return place(a) < place(b);
    }

    void keep(int32_t code, const PartitionOutcome& outcome, int32_t flag);
    // The outcome kept for `code` (worst case and parts, or rejected) and its candidate flag.
    PartitionOutcome kept(int32_t code, int32_t& flag) const;

    // The class of `colour` after find (classes numbered from the highest colour's, 0).
    int32_t class_of(int32_t colour) const { return class_of_[colour]; }

private:
    // Whether exchanging colours a and b everywhere maps the candidates onto
    // themselves: each record's exchanged code looked up among the candidates
    // (in list mode by bisection; find has faster ways where there is room).
    bool swap_keeps_set(const uint8_t* records, int32_t count, int32_t record_bytes, int32_t a, int32_t b) const;

    // Plain data, all zero before the first find (the engine state holds
    // one, search_scratch.h).
    bool any_;
    int32_t positions_;
    int32_t colours_;
    int32_t class_of_[max_colours];
    // Each class's colours, highest first, and how many.
    int32_t members_[max_colours][max_colours];
    int32_t size_[max_colours];
    uint32_t* outcomes_;

    // The block's positions 1 .. n-1 as renamed, and the renaming so far.
    int32_t rest_index_;
    int32_t renamed_[max_colours];  // -1: not met yet in the rest
    int32_t used_[max_colours];     // per class: colours handed out
};

}  // namespace vorel
