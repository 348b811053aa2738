#include "strategy_library/tree_lookup.h"

#include <utility>

namespace vorel::strategy_library::detail {
namespace {

void push_step(std::vector<int32_t>& key, int32_t guess, Answer answer) {
    key.insert(key.end(), {guess, answer.exact_hits, answer.colour_hits});
}

}  // namespace

TreeLookup TreeLookup::from_guesses(const Game& game, std::span<const int32_t> guesses) {
    TreeLookup tree;
    struct Pending {
        std::vector<int32_t> secrets;
        std::vector<int32_t> key;
    };
    std::vector<Pending> stack{{game.admissible_codes(), {}}};
    size_t next = 0;
    const int32_t positions = game.shape().positions;
    while (!stack.empty()) {
        Pending pending = std::move(stack.back());
        stack.pop_back();
        if (pending.secrets.size() == 1) {
            tree.guesses_[pending.key] = pending.secrets.front();
            continue;
        }
        if (next >= guesses.size()) return {};
        const int32_t stored = guesses[next++];
        if (stored == -1) continue;
        // -(g + 2): the guess g, and nothing stored below it.
        const int32_t guess = stored < -1 ? -(stored + 2) : stored;
        if (!game.is_admissible(guess)) return {};
        tree.guesses_[pending.key] = guess;
        if (stored < -1) continue;
        // Children in the order the trees were stored in: exact hits, then total hits.
        std::map<std::pair<int32_t, int32_t>, std::pair<Answer, std::vector<int32_t>>> parts;
        for (const int32_t secret : pending.secrets) {
            const Answer answer = game.score(guess, secret);
            if (answer.exact_hits == positions) continue;
            auto& part = parts[{answer.exact_hits, answer.exact_hits + answer.colour_hits}];
            part.first = answer;
            part.second.push_back(secret);
        }
        // Reversed onto the stack, so that the lowest answer comes off first.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            std::vector<int32_t> key = pending.key;
            push_step(key, guess, part->second.first);
            stack.push_back({std::move(part->second.second), std::move(key)});
        }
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
