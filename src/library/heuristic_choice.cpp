#include "library/heuristic_choice.h"

#include <cstring>

#include "evaluation/partition_evaluation.h"

namespace vorel::library {

using strategies::Strategy;

void load_records(const GameCodes& game, std::span<const int32_t> ranks, std::vector<uint8_t>& records) {
    const size_t bytes = static_cast<size_t>(game.record_bytes());
    records.resize(ranks.size() * bytes + record_padding);
    uint8_t* out = records.data();
    for (const int32_t rank : ranks) {
        std::memcpy(out, game.record(rank), bytes);
        out += bytes;
    }
    std::memset(out, 0, record_padding);
}

namespace {

// The search over one class of guesses (candidates or the others), with the
// bounds that end it early.
class ClassScan {
public:
    ClassScan(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t count,
              NodeScratch& scratch, HeuristicChoice& best)
        : game_(game), weights_(weights), strategy_(strategy), count_(count), scratch_(scratch), best_(best) {}

    // Rates the guess of `rank`; returns true when it reached `least`, the
    // best its class can do, so that no later guess of the class can win.
    bool rate(int32_t rank, bool candidate, int64_t least) {
        if (!scratch_.symmetry.canonical(game_.record(rank))) return false;
        GuessPattern pattern;
        pattern_from_record(game_.record(rank), game_.positions(), game_.record_bytes(), pattern);
        const int32_t reject_above =
            best_.rank < 0 ? count_ : largest_part_below(strategy_, count_, best_.badness, weights_);
        const PartitionOutcome outcome = evaluate_guess(pattern, scratch_.records.data(), count_, reject_above,
                                                        scratch_.partition, scratch_.evaluation);
        ++best_.evaluated;
        if (outcome.rejected) return false;
        const int64_t badness = strategy_ == Strategy::most_parts
                                    ? -outcome.parts
                                    : partition_badness(strategy_, scratch_.partition, game_.positions(), weights_);
        if (best_.rank >= 0 && badness >= best_.badness) return false;
        best_.rank = rank;
        best_.badness = badness;
        best_.candidate = candidate;
        return badness <= least;
    }

private:
    const GameCodes& game_;
    const PartWeights& weights_;
    Strategy strategy_;
    int32_t count_;
    NodeScratch& scratch_;
    HeuristicChoice& best_;
};

}  // namespace

HeuristicChoice choose_heuristic(const GameCodes& game, const PartWeights& weights, Strategy strategy,
                                 std::span<const int32_t> ranks, std::span<const int32_t> history,
                                 NodeScratch& scratch) {
    HeuristicChoice best;
    const int32_t count = static_cast<int32_t>(ranks.size());
    load_records(game, ranks, scratch.records);
    scratch.symmetry.build(game, history, game.held_colours(ranks));
    const int32_t answers = game.answer_count();
    // A candidate always has its own part of one (all hits); the others
    // share the remaining answers.
    const int64_t least_candidate =
        part_badness(strategy, 1, weights) + least_badness(strategy, count - 1, answers - 1, weights);
    const int64_t least_other = least_badness(strategy, count, answers - 1, weights);
    ClassScan scan(game, weights, strategy, count, scratch, best);
    for (const int32_t rank : ranks)
        if (scan.rate(rank, true, least_candidate)) return best;
    // Ties go to the candidates: another guess must do strictly better.
    if (best.rank >= 0 && best.badness <= least_other) return best;
    scratch.is_candidate.resize(game.codes().size(), 0);
    for (const int32_t rank : ranks) scratch.is_candidate[static_cast<size_t>(rank)] = 1;
    const int32_t all = static_cast<int32_t>(game.codes().size());
    for (int32_t rank = 0; rank < all; ++rank) {
        if (scratch.is_candidate[static_cast<size_t>(rank)]) continue;
        if (scan.rate(rank, false, least_other)) break;
    }
    for (const int32_t rank : ranks) scratch.is_candidate[static_cast<size_t>(rank)] = 0;
    return best;
}

}  // namespace vorel::library
