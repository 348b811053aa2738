// The rules of the game as the front end needs them: the shape of a game,
// code numbering, scoring of a guess against a code, and which codes may be
// secrets. The engine has its own copy of these rules; the front end needs
// them to answer for a secret it holds and to split secrets by answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vorel.h"

namespace vorel::app {

struct GameShape {
    int32_t positions = 4;
    int32_t colours = 6;
    int32_t max_repeat = 4;

    int32_t code_space() const;
    // Empty when the shape is inside the engine's limits, else why not.
    std::string problem() const;
};

// An answer as the engine carries it: exact hits and total hits (exact plus
// colour hits).
struct Answer {
    int32_t exact_hits = 0;
    int32_t total_hits = 0;
    int32_t colour_hits() const { return total_hits - exact_hits; }
    friend bool operator==(const Answer&, const Answer&) = default;
    friend auto operator<=>(const Answer&, const Answer&) = default;
};

using Digits = std::vector<int32_t>;  // colour per position, position 0 first

Digits digits_of(const GameShape& shape, int32_t code);
int32_t index_of(const GameShape& shape, const Digits& digits);
Answer score(const GameShape& shape, int32_t guess, int32_t code);
bool is_admissible(const GameShape& shape, int32_t code);
// Empty when the answer can occur for some guess and code of this shape,
// else why it cannot.
std::string answer_problem(const GameShape& shape, Answer answer);
// The answer that ends the game: every position an exact hit.
Answer winning_answer(const GameShape& shape);
// How many codes are admissible, counted without listing them.
int64_t admissible_count(const GameShape& shape);
// Every admissible code, in increasing index order.
std::vector<int32_t> admissible_codes(const GameShape& shape);

}  // namespace vorel::app
