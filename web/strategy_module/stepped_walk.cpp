/*
 * Plays a strategy against every admissible code at once by keeping a stack of secret sets still
 * to be split. Each step pops a set, has the chooser pick a guess for it, and pushes back one
 * smaller set per answer. The stack, the path and the counters persist between calls, so a walk
 * resumes where it stopped. It ends when the stack is empty or a choice fails.
 */
#include "stepped_walk.h"

#include <chrono>
#include <utility>

namespace vorel::web {

using strategy_library::Answer;
using strategy_library::Step;

SteppedWalk::SteppedWalk(const strategy_library::Game& game, strategy_library::Chooser& chooser, int32_t limit,
                         bool keep_tree)
    : game_(game), chooser_(chooser), limit_(limit), keep_tree_(keep_tree) {
    if (!game.admissible_codes().empty()) pending_.push_back({game.admissible_codes(), -1, {}, 0});
}

bool SteppedWalk::step(double milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
    do {
        if (over()) break;
        // Taken off the stack before expanding, because expand pushes the children onto the same
        // vector.
        Pending node = std::move(pending_.back());
        pending_.pop_back();
        expand(std::move(node));
    } while (std::chrono::steady_clock::now() < until);
    return over();
}

void SteppedWalk::found(int32_t guesses, int64_t secrets) {
    if (histogram_.size() <= static_cast<size_t>(guesses)) histogram_.resize(static_cast<size_t>(guesses) + 1, 0);
    histogram_[static_cast<size_t>(guesses)] += secrets;
    secrets_done_ += secrets;
}

void SteppedWalk::expand(Pending node) {
    const auto secrets = static_cast<int64_t>(node.secrets.size());
    // With a limit of 6, a node at depth 6 has used all its guesses; its secrets still count as
    // done, so progress reaches the total.
    if (node.depth >= limit_) {
        unsolved_ += secrets;
        secrets_done_ += secrets;
        return;
    }
    // A node at depth 3 keeps the first 2 steps, shared with its parent, and adds its own edge as
    // the third.
    path_.resize(static_cast<size_t>(node.depth > 0 ? node.depth - 1 : 0));
    if (node.depth > 0) path_.push_back(node.edge);
    // The last candidate is the guess: no strategy can do better.
    const int32_t guess = secrets == 1 ? node.secrets.front() : chooser_.choose(node.secrets, path_);
    if (guess < 0) {
        failed_ = true;
        beyond_limit_ = guess == strategy_library::no_guess_within_limit;
        return;
    }
    // Counted even when no tree is kept; otherwise it equals the node's position in nodes_.
    const int32_t index = node_count_++;
    if (keep_tree_)
        nodes_.push_back({node.parent, node.edge.answer.exact_hits, node.edge.answer.colour_hits, guess,
                          static_cast<int32_t>(secrets)});

    // Parts by answer, in answer order: exact hits, then colour hits.
    const int32_t positions = game_.shape().positions;
    // With 4 positions the side is 5: answer (1, 2) lands in cell 7, and 7 / 5 and 7 % 5 give it
    // back.
    const auto side = static_cast<size_t>(positions + 1);
    std::vector<std::vector<int32_t>> parts(side * side);
    bool hit = false;
    for (const int32_t secret : node.secrets) {
        const Answer answer = game_.score(guess, secret);
        if (answer.exact_hits == positions)
            hit = true;
        else
            parts[static_cast<size_t>(answer.exact_hits) * side + static_cast<size_t>(answer.colour_hits)].push_back(
                secret);
    }
    if (hit) found(node.depth + 1, 1);
    // A guess that tells no secret apart would never end the walk.
    size_t non_empty = 0;
    for (const auto& part : parts) non_empty += part.empty() ? 0 : 1;
    // After a hit a single part is fine, since it has lost the guessed secret.
    if (!hit && non_empty == 1) {
        failed_ = true;
        return;
    }
    // Pushed last part first, so that the smallest answer is walked first.
    for (size_t cell = parts.size(); cell-- > 0;) {
        if (parts[cell].empty()) continue;
        const Answer answer{static_cast<int32_t>(cell / side), static_cast<int32_t>(cell % side)};
        pending_.push_back({std::move(parts[cell]), index, Step{guess, answer}, node.depth + 1});
    }
}

}  // namespace vorel::web
