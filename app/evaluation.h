// Playing many secrets with one strategy: the decision-tree walk when the
// engine is deterministic (randomness off), game after game otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "decision_tree.h"
#include "game_session.h"

namespace vorel::app {

struct EvaluationOptions {
    SessionOptions session;
    Strategy strategy;
    int32_t limit = 10;
    bool randomize = false;
    std::optional<int32_t> seed;  // engine seed (type 10)
    int32_t jobs = 1;             // worker processes for the tree walk
    bool keep_tree = false;
    bool complete = true;                  // the secrets are every admissible code (no sample)
    bool one_by_one = false;               // play each game in turn even when the tree walk could be used
    std::function<void(int64_t)> on_done;  // secrets finished
};

struct EvaluationResult {
    WalkTotals totals;
    std::vector<TreeNode> tree;  // canonical order; empty unless kept
    int64_t secrets = 0;         // secrets asked for
};

// The guess a deterministic strategy makes at a node: the history replayed
// into a fresh game, then the strategy's proposal.
class EngineOracle {
public:
    EngineOracle(EngineClient& engine, SessionOptions session, Strategy strategy);
    int32_t operator()(const NodeView& node);

private:
    GameSession session_;
    Strategy strategy_;
    std::shared_ptr<AutoAdvisor> auto_advisor_;
};

EvaluationResult evaluate(EngineClient& engine, const EvaluationOptions& options, std::vector<int32_t> secrets);

// Plays one game against a secret the front end holds; calls on_turn after
// each answer. Returns the number of guesses, or nothing when the limit was
// reached first.
using TurnCallback = std::function<void(const Proposal&, Answer, const Report&)>;
std::optional<int32_t> play_against(GameSession& session, Strategy strategy, int32_t secret, int32_t limit,
                                    const TurnCallback& on_turn);

}  // namespace vorel::app
