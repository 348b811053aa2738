/*
 * Treats a code as a number in base colours whose lowest digit is position 0, and works on those
 * digits to score guesses, test repeat limits and list or count codes. Callers are expected to
 * have an empty problem() for the shape first: the fixed tally arrays and the 32-bit code numbers
 * hold only within the limits it checks. No state is kept between calls.
 */
#include "game_rules.h"

#include <algorithm>
#include <array>

namespace vorel::app {

int32_t GameShape::code_space() const {
    // The product is built in 64 bits, but the result is cut to 32, so it is right only for a
    // shape whose code space problem() accepts.
    int64_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    return static_cast<int32_t>(space);
}

std::string GameShape::problem() const {
    if (positions < 1 || positions > VOREL_MAX_POSITIONS)
        return "positions must be 1 to " + std::to_string(VOREL_MAX_POSITIONS);
    if (colours < 1 || colours > VOREL_MAX_COLOURS) return "colours must be 1 to " + std::to_string(VOREL_MAX_COLOURS);
    if (max_repeat < 1) return "the repeat limit must be at least 1";
    // The range checks above come first because they bound this product before it is compared with
    // the limit.
    int64_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    static_assert(VOREL_MAX_CODE_SPACE == 100'000'000, "the message below spells the limit out");
    if (space > VOREL_MAX_CODE_SPACE) return "colours^positions must be at most 100,000,000";
    // Each colour fills at most max_repeat positions: 2 colours with limit 1 fill 2, so 3
    // positions are refused. The product is 64-bit because max_repeat has no upper bound here.
    if (static_cast<int64_t>(colours) * max_repeat < positions)
        return "no code fits: colours x repeat limit is below the number of positions";
    return {};
}

Digits digits_of(const GameShape& shape, int32_t code) {
    Digits digits(static_cast<size_t>(shape.positions));
    // Taking remainders yields position 0 first: with 6 colours and 4 positions, code 8 gives 2,
    // 1, 0, 0.
    for (int32_t& d : digits) {
        d = code % shape.colours;
        code /= shape.colours;
    }
    return digits;
}

int32_t index_of(const GameShape& shape, const Digits& digits) {
    int32_t index = 0;
    // Goes from the last position down, undoing digits_of: 0, 0, 1, 2 becomes 1 * 6 + 2 = 8.
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) index = index * shape.colours + *d;
    return index;
}

Answer score(const GameShape& shape, int32_t guess, int32_t code) {
    std::array<int32_t, VOREL_MAX_COLOURS> guess_tally{};
    std::array<int32_t, VOREL_MAX_COLOURS> code_tally{};
    Answer answer;
    for (int32_t p = 0; p < shape.positions; ++p) {
        const int32_t g = guess % shape.colours;
        const int32_t c = code % shape.colours;
        guess /= shape.colours;
        code /= shape.colours;
        answer.exact_hits += g == c;
        ++guess_tally[static_cast<size_t>(g)];
        ++code_tally[static_cast<size_t>(c)];
    }
    // The smaller tally of a colour counts its pegs that can be paired, exact ones included. Guess
    // 0,0,1,2 against code 0,1,0,3 has 1 exact hit and min(2,2) + min(1,1) = 3 total hits, hence 2
    // colour hits.
    for (size_t x = 0; x < static_cast<size_t>(shape.colours); ++x)
        answer.total_hits += std::min(guess_tally[x], code_tally[x]);
    return answer;
}

bool is_admissible(const GameShape& shape, int32_t code) {
    std::array<int32_t, VOREL_MAX_COLOURS> tally{};
    for (int32_t p = 0; p < shape.positions; ++p) {
        if (++tally[static_cast<size_t>(code % shape.colours)] > shape.max_repeat) return false;
        code /= shape.colours;
    }
    return true;
}

std::string answer_problem(const GameShape& shape, Answer answer) {
    const int32_t n = shape.positions;
    const int32_t colour_hits = answer.colour_hits();
    if (answer.exact_hits < 0 || colour_hits < 0) return "hits cannot be negative";
    if (answer.total_hits > n) return "exact plus colour hits cannot exceed " + std::to_string(n);
    // With all but one position exact, the last guess peg has no place left
    // to be a colour hit.
    if (n >= 1 && answer.exact_hits == n - 1 && colour_hits == 1)
        return std::to_string(n - 1) + " exact hits and 1 colour hit cannot occur";
    if (shape.colours == 1 && answer.exact_hits != n) return "with one colour every peg is an exact hit";
    return {};
}

Answer winning_answer(const GameShape& shape) { return {shape.positions, shape.positions}; }

int64_t admissible_count(const GameShape& shape) {
    // ways[j]: fillings of j chosen positions by the colours taken so far,
    // each at most max_repeat times; a new colour takes m of the positions.
    const auto n = static_cast<size_t>(std::clamp(shape.positions, 0, VOREL_MAX_POSITIONS));
    std::array<int64_t, VOREL_MAX_POSITIONS + 1> ways{};
    ways[0] = 1;
    for (int32_t colour = 0; colour < shape.colours; ++colour) {
        // A separate array keeps this colour from being added twice to the same filling.
        std::array<int64_t, VOREL_MAX_POSITIONS + 1> next{};
        for (size_t j = 0; j <= n; ++j) {
            if (ways[j] == 0) continue;
            int64_t choose = 1;  // C(j + m, m)
            for (size_t m = 0; j + m <= n && m <= static_cast<size_t>(shape.max_repeat); ++m) {
                // The division leaves no remainder, since C(j+m-1, m-1) * (j+m) / m is C(j+m, m).
                // With 2 positions, 2 colours and limit 1, ways goes from 1,0,0 to 1,1,0 to 1,2,2,
                // so 2 codes are counted.
                if (m > 0) choose = choose * static_cast<int64_t>(j + m) / static_cast<int64_t>(m);
                next[j + m] += ways[j] * choose;
            }
        }
        ways = next;
    }
    return ways[n];
}

std::vector<int32_t> admissible_codes(const GameShape& shape) {
    std::vector<int32_t> codes;
    const int32_t space = shape.code_space();
    for (int32_t code = 0; code < space; ++code)
        if (is_admissible(shape, code)) codes.push_back(code);
    return codes;
}

}  // namespace vorel::app
