#include "strategy_library/optimal_choice.h"

#include "strategy_library/strategy_walk.h"

namespace vorel::strategy_library::detail {
namespace {

// A position's key: the set's, mixed with the guesses that led to it (the
// uncapped choice depends on them through the renamings that keep them).
SetKey position_key(std::span<const int32_t> ranks, std::span<const int32_t> history) {
    SetKey key = key_of(ranks);
    for (const int32_t code : history) {
        const uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(code)) + 1;
        key.a = (key.a ^ v) * 0x9FB21C651E98DF25ull;
        key.a ^= key.a >> 28;
        key.b = (key.b + v * 0xC2B2AE3D27D4EB4Full) * 0x165667B19E3779F9ull;
        key.b ^= key.b >> 32;
    }
    return key;
}

}  // namespace

OptimalChoice::OptimalChoice(const GameCodes& game, int32_t guess_limit)
    : game_(game), guess_limit_(guess_limit > 0 ? guess_limit : 0), search_(game, nullptr, 0) {}

int32_t OptimalChoice::guesses_left(size_t made) const {
    if (guess_limit_ == 0) return no_depth_limit;
    return made >= static_cast<size_t>(guess_limit_) ? 0 : guess_limit_ - static_cast<int32_t>(made);
}

int32_t OptimalChoice::choose(std::span<const int32_t> ranks, std::span<const int32_t> guessed) {
    history_.assign(guessed.begin(), guessed.end());
    const int32_t left = guesses_left(guessed.size());
    if (left <= 0) return beyond_limit;
    // An optimal tree splits its set at every guess, so it never takes more
    // guesses than the set has secrets: no cap at or above that binds.
    if (left >= no_depth_limit || static_cast<int64_t>(ranks.size()) <= left)
        return search_.best_guess(ranks, history_);
    if (uncapped_fits(ranks, history_, left)) return uncapped_.at(position_key(ranks, guessed)).rank;
    return choose_bounded(ranks, guessed);
}

int32_t OptimalChoice::choose_bounded(std::span<const int32_t> ranks, std::span<const int32_t> guessed) {
    const int32_t left = guesses_left(guessed.size());
    if (left <= 0) return beyond_limit;
    history_.assign(guessed.begin(), guessed.end());
    const int32_t rank = search_.best_guess(ranks, history_, left);
    return rank < 0 ? beyond_limit : rank;
}

bool OptimalChoice::uncapped_fits(std::span<const int32_t> ranks, std::vector<int32_t>& history, int32_t left) {
    if (static_cast<int64_t>(ranks.size()) <= left) return true;
    if (left <= 1) return false;
    const SetKey key = position_key(ranks, history);
    if (const auto it = uncapped_.find(key); it != uncapped_.end()) return it->second.fits;
    const int32_t rank = search_.best_guess(ranks, history);
    bool fits = rank >= 0;
    if (fits) {
        bool hit = false;
        history.push_back(game_.codes()[static_cast<size_t>(rank)]);
        for (const std::vector<int32_t>& part : split_by_answer(game_, ranks, rank, hit))
            if (!uncapped_fits(part, history, left - 1)) {
                fits = false;
                break;
            }
        history.pop_back();
    }
    uncapped_[key] = {fits, rank};
    return fits;
}

}  // namespace vorel::strategy_library::detail
