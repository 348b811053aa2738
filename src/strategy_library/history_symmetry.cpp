#include "strategy_library/history_symmetry.h"

#include <cstring>

namespace vorel::strategy_library::detail {

void HistorySymmetry::build(const GameCodes& game, std::span<const int32_t> guesses, uint32_t held) {
    positions_ = game.positions();
    colours_ = game.colours();
    empty_history_ = guesses.empty();
    renamings_.clear();
    if (empty_history_) return;
    bool used[20] = {};
    std::vector<uint8_t> guess_digits;
    for (const int32_t g : guesses) {
        int32_t rest = g;
        for (int32_t p = 0; p < positions_; ++p) {
            const int32_t d = rest % colours_;
            rest /= colours_;
            guess_digits.push_back(static_cast<uint8_t>(d));
            used[d] = true;
        }
    }
    group_size_[0] = group_size_[1] = 0;
    fixed_colours_ = 0;
    for (int32_t c = 0; c < colours_; ++c) {
        const int32_t group = (held >> c & 1u) == 0 ? 1 : used[c] ? -1 : 0;
        group_of_[c] = static_cast<int8_t>(group);
        if (group < 0) fixed_colours_ |= uint32_t{1} << c;
        if (group >= 0) group_colours_[group][group_size_[group]++] = static_cast<uint8_t>(c);
    }
    Renaming r;
    std::memset(&r, 0, sizeof r);
    std::memset(r.colour, -1, sizeof r.colour);
    bool taken[8] = {};
    extend(guess_digits, guesses.size(), 0, r, taken);
}

// Chooses the target of position p and every earlier one by backtracking,
// so that position permutations that move some guess stop early.
void HistorySymmetry::extend(std::vector<uint8_t>& guess_digits, size_t guesses, int32_t p, Renaming& r, bool* taken) {
    if (p == positions_) {
        renamings_.push_back(r);
        return;
    }
    for (int32_t t = 0; t < positions_; ++t) {
        if (taken[t]) continue;
        // Every guess must hold at t, after the move, the renamed colour it held at p.
        Renaming next = r;
        bool fits = true;
        for (size_t g = 0; g < guesses && fits; ++g) {
            const uint8_t* digits = guess_digits.data() + g * static_cast<size_t>(positions_);
            const int8_t from = static_cast<int8_t>(digits[p]), to = static_cast<int8_t>(digits[t]);
            if (next.colour[from] == -1) {
                for (int32_t c = 0; c < colours_ && fits; ++c) fits = next.colour[c] != to;
                next.colour[from] = to;
            } else {
                fits = next.colour[from] == to;
            }
        }
        if (!fits) continue;
        next.target[p] = static_cast<uint8_t>(t);
        taken[t] = true;
        extend(guess_digits, guesses, p + 1, next, taken);
        taken[t] = false;
    }
}

bool HistorySymmetry::canonical(const uint8_t* digits) const {
    if (empty_history_) return canonical_without_history(digits);
    for (const Renaming& r : renamings_)
        if (beaten_by(r, digits)) return false;
    return true;
}

// Builds the image of the code under the renaming, with the colours of each
// free group named in the order they appear from the last position down,
// which gives the lowest code the free groups allow, and compares it with
// the code from the last position down as it goes.
bool HistorySymmetry::beaten_by(const Renaming& r, const uint8_t* digits) const {
    uint8_t source[8];
    for (int32_t p = 0; p < positions_; ++p) source[r.target[p]] = static_cast<uint8_t>(p);
    int8_t renamed[20];
    std::memset(renamed, -1, sizeof renamed);
    int32_t handed_out[2] = {0, 0};
    for (int32_t t = positions_ - 1; t >= 0; --t) {
        const uint8_t colour = digits[source[t]];
        const int32_t group = group_of_[colour];
        int32_t image = r.colour[colour];
        if (group >= 0) {
            if (renamed[colour] < 0) renamed[colour] = static_cast<int8_t>(group_colours_[group][handed_out[group]++]);
            image = renamed[colour];
        }
        if (image != digits[t]) return image < digits[t];
    }
    return false;
}

// Only the free groups rename: going down from the last position, each
// group's colours must first appear in ascending order.
uint32_t HistorySymmetry::position0_mask(const uint8_t* digits) const {
    bool appeared[20] = {};
    int32_t handed_out[2] = {0, 0};
    for (int32_t t = positions_ - 1; t >= 1; --t) {
        const uint8_t colour = digits[t];
        const int32_t group = group_of_[colour];
        if (group < 0 || appeared[colour]) continue;
        if (group_colours_[group][handed_out[group]] != colour) return 0;
        appeared[colour] = true;
        ++handed_out[group];
    }
    uint32_t mask = 0;
    for (int32_t x = 0; x < colours_; ++x) {
        const int32_t group = group_of_[x];
        if (group < 0 || appeared[x] || group_colours_[group][handed_out[group]] == x) mask |= uint32_t{1} << x;
    }
    return mask;
}

// Without history: the digits from the last position down must run
// 0, 0, .., 1, 1, .. with each colour in one run and no run longer than the
// one before it.
bool HistorySymmetry::canonical_without_history(const uint8_t* digits) const {
    int32_t expected = 0, run = 0, previous_run = positions_ + 1;
    for (int32_t t = positions_ - 1; t >= 0; --t) {
        if (digits[t] == expected) {
            ++run;
            continue;
        }
        if (digits[t] != expected + 1 || (expected == 0 && run == 0) || run > previous_run) return false;
        previous_run = run;
        run = 1;
        ++expected;
    }
    return run <= previous_run;
}

}  // namespace vorel::strategy_library::detail
