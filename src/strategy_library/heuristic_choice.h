// One choice of a heuristic at one position of a game: every canonical
// admissible code is rated by the partition of the candidates it gives, the
// candidates first, each class in ascending order, and the best badness wins
// (ties: a candidate, then the lowest code). A class ends early once a guess
// reaches the best badness the class can have; guesses and whole blocks of
// guesses that can no longer beat the best are given up on the way. The
// candidates go through the evaluation kernel; the other codes too on large
// sets, while small sets are rated a block of codes at a time on the
// candidates held in columns: up to 256 candidates (128 for most parts) in
// 16-byte lanes, up to 1024 in 32-byte lanes where the processor has AVX2,
// walking the blocks position by position so that codes sharing positions
// 2 .. n-1 can be given up together.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "evaluation/kernel_scratch.h"
#include "strategy_library/game_codes.h"
#include "strategy_library/history_symmetry.h"
#include "strategy_library/partition_scores.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library::detail {

// What one thread needs for its choices.
struct NodeScratch {
    // Value-initialised: the small-set kernel counts in part sizes that must
    // start at zero, and a Chooser is often built on reused heap memory.
    KernelScratch evaluation{};
    std::vector<uint8_t> records;       // the candidates' records and padding
    std::vector<uint8_t> is_candidate;  // by rank; all zero between choices
    HistorySymmetry symmetry;
    alignas(16) int32_t partition[256] = {};
};

struct HeuristicChoice {
    int32_t rank = -1;  // of the chosen guess among the admissible codes
    int64_t badness = 0;
    bool candidate = false;
    int64_t evaluated = 0;  // guesses rated
};

// Copies the records of `ranks` into `records`, with the table padding behind.
void load_records(const GameCodes& game, std::span<const int32_t> ranks, std::vector<uint8_t>& records);

// `ranks`: the candidates' ranks, ascending and not empty; `history`: the
// code indexes guessed so far.
HeuristicChoice choose_heuristic(const GameCodes& game, const PartWeights& weights, Strategy strategy,
                                 std::span<const int32_t> ranks, std::span<const int32_t> history,
                                 NodeScratch& scratch);

}  // namespace vorel::strategy_library::detail
