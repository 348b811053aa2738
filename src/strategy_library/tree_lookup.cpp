#include "strategy_library/tree_lookup.h"

#include <utility>

#include "strategy_library/game_codes.h"

namespace vorel::strategy_library::detail {
namespace {

void push_step(std::vector<int32_t>& key, int32_t guess, Answer answer) {
    key.insert(key.end(), {guess, answer.exact_hits, answer.colour_hits});
}

// The ranks of `secrets` by their answer cell to the guess of rank `guess`
// (GameCodes::cell, here where the compiler sees the loops whole).
void split(const GameCodes& codes, int32_t guess, std::span<const int32_t> secrets,
           std::vector<std::vector<int32_t>>& parts) {
    const int32_t positions = codes.positions(), bytes = codes.record_bytes();
    const uint8_t* g = codes.record(guess);
    for (const int32_t secret : secrets) {
        const uint8_t* s = codes.record(secret);
        int32_t cell = 0;
        for (int32_t p = 0; p < positions; ++p) cell += g[p] == s[p];
        for (int32_t b = positions; b < bytes; ++b) cell += g[b] < s[b] ? g[b] : s[b];
        parts[static_cast<size_t>(cell)].push_back(secret);
    }
}

}  // namespace

TreeLookup TreeLookup::from_guesses(const Game& game, std::span<const int32_t> guesses, StoredPositions stored) {
    TreeLookup tree;
    const GameCodes& codes = game_codes(game);
    struct Pending {
        std::vector<int32_t> secrets;  // ranks
        std::vector<int32_t> key;
    };
    std::vector<int32_t> all(codes.codes().size());
    for (size_t rank = 0; rank < all.size(); ++rank) all[rank] = static_cast<int32_t>(rank);
    std::vector<Pending> stack;
    stack.push_back({std::move(all), {}});
    size_t next = 0;
    const int32_t positions = game.shape().positions;
    // By answer cell (16 x total hits + exact hits): a large game's tree
    // splits every code several times over.
    std::vector<std::vector<int32_t>> parts(static_cast<size_t>(16 * (positions + 1)));
    while (!stack.empty()) {
        Pending pending = std::move(stack.back());
        stack.pop_back();
        if (pending.secrets.size() == 1) {
            tree.guesses_[pending.key] = codes.codes()[static_cast<size_t>(pending.secrets.front())];
            continue;
        }
        if (!stored.stored(pending.key.size() / 3, pending.secrets.size())) continue;
        if (next >= guesses.size()) return {};
        const int32_t entry = guesses[next++];
        if (entry == -1) continue;
        // -(g + 2): the guess g, and nothing stored below it.
        const int32_t guess = entry < -1 ? -(entry + 2) : entry;
        if (!game.is_admissible(guess)) return {};
        tree.guesses_[pending.key] = guess;
        if (entry < -1) continue;
        split(codes, codes.rank_of(guess), pending.secrets, parts);
        // Children in the order the trees were stored in: exact hits, then
        // total hits; reversed onto the stack, so that the lowest comes off first.
        for (int32_t exact = positions - 1; exact >= 0; --exact)
            for (int32_t total = positions; total >= exact; --total) {
                std::vector<int32_t>& part = parts[static_cast<size_t>(16 * total + exact)];
                if (part.empty()) continue;
                std::vector<int32_t> key = pending.key;
                push_step(key, guess, {exact, total - exact});
                stack.push_back({std::move(part), std::move(key)});
                part = {};
            }
        parts[static_cast<size_t>(16 * positions + positions)].clear();  // the guess itself
    }
    if (next != guesses.size()) return {};
    return tree;
}

std::optional<int32_t> TreeLookup::guess(std::span<const Step> history) const {
    std::vector<int32_t> key;
    key.reserve(3 * history.size());
    for (const Step& step : history) push_step(key, step.guess, step.answer);
    const auto found = guesses_.find(key);
    if (found == guesses_.end()) return std::nullopt;
    return found->second;
}

}  // namespace vorel::strategy_library::detail
