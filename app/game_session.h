// One game as the front end keeps it: the shape, the setup flags and the
// answers so far. The engine holds only the current candidate set, so going
// back an answer, or reaching any point of a game, means setting the game up
// afresh and applying the answers again (in the order that costs the engine
// least, replay_order.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine_client.h"
#include "strategy.h"

namespace vorel::app {

class AnswerPartSizes;
class AutoAdvisor;
class GuessTree;
class LibraryAdvisor;

struct Turn {
    int32_t guess = 0;
    Answer answer;
    friend bool operator==(const Turn&, const Turn&) = default;
};

// The engine is switched to list mode as soon as that is allowed: later
// filter passes then walk the candidate list instead of the whole code space,
// and every strategy reads the list there.
struct SessionOptions {
    GameShape shape;
    SetupFlags flags;
    // Replays after the first game build it whichever way costs less (both
    // ways leave the same game); the first is built as `flags` say.
    bool replays_build_cheapest = false;
    // A decision tree to follow while the game stays in it (guess_tree.h):
    // its guess comes before any strategy's.
    std::shared_ptr<const GuessTree> tree;
    // The most guesses of a game (0: none): the library's optimal strategy
    // plays the best strategy that finds every secret within them.
    int32_t guess_limit = 0;
};

class GameSession {
public:
    GameSession(EngineClient& engine, SessionOptions options) : engine_(engine), options_(options) {}

    const Report& start();
    const Report& play(Turn turn);
    // Goes back one answer; false when there is none.
    bool undo();
    const Report& replay(const std::vector<Turn>& turns);

    Proposal propose(Strategy strategy);
    const std::vector<Turn>& turns() const { return turns_; }
    const Report& report() const { return engine_.report(); }
    const GameShape& shape() const { return options_.shape; }
    // Whether a tree file is followed before any strategy.
    bool follows_tree() const { return options_.tree != nullptr; }

private:
    const Report& start_with(SetupFlags flags);
    const Report& apply(Turn turn);
    // Applies `more` after the turns the engine holds, in the cheapest order.
    void apply_in_cheapest_order(std::span<const Turn> more);

    EngineClient& engine_;
    SessionOptions options_;
    std::vector<Turn> turns_;
    // True while the engine holds the game of exactly turns_ (false after a
    // pass that stopped half way).
    bool engine_follows_turns_ = false;
    bool started_ = false;
    // Made at the first replay that has an order to choose; shared by copies.
    std::shared_ptr<const AnswerPartSizes> part_sizes_;
    // Made at the first proposal of a library strategy and kept while the
    // session asks the same one: the optimal chooser keeps what it solved
    // for the guesses after. Shared by copies.
    std::shared_ptr<LibraryAdvisor> advisor_;
    // Made at the first proposal of auto; shared by copies.
    std::shared_ptr<AutoAdvisor> auto_advisor_;
};

}  // namespace vorel::app
