/*
 * Runs one strategy against a list of secrets and totals the guesses they took. evaluate sorts the
 * secrets and sets the engine's randomness and seed, then takes one of two ways. play_games plays
 * the secrets in turn through one shared GameSession, while walk_tree visits a decision tree in
 * which secrets with the same history share a node. The walk asks an oracle for the guess at each
 * node; EngineOracle settles the cheap cases itself and otherwise replays the node's history into
 * the engine before it asks for a proposal.
 */
#include "evaluation.h"

#include <algorithm>

#include <fmt/format.h>

#include "interrupt.h"
#include "library_strategies.h"
#include "parallel_walk.h"

namespace vorel::app {
namespace {

EvaluationResult walk_tree(EngineClient& engine, const EvaluationOptions& options, std::vector<int32_t> secrets) {
    const int64_t secret_count = static_cast<int64_t>(secrets.size());
    // Passed on to walk_in_parallel as well, so a walker made there gets an oracle of its own and
    // its own on_done, but the same limits and interruption check as the first.
    const auto make_walker = [&](std::function<void(int64_t)> on_done) {
        // A tree to follow is the session's: the engine oracle asks it.
        Oracle oracle = options.strategy.library && !options.session.tree
                            ? library_oracle(options.session.shape, *options.strategy.library, options.limit)
                            : Oracle(EngineOracle(engine, options.session, options.strategy));
        return TreeWalker(oracle, WalkOptions{options.session.shape, options.limit, options.complete,
                                              std::move(on_done), interrupt_requested});
    };
    // Declared outside the try block, so that the totals and nodes gathered before an interruption
    // can still be returned.
    TreeWalker walker = make_walker(options.on_done);
    try {
        walk_in_parallel(walker, root_node(std::move(secrets)), options.jobs, make_walker);
    } catch (const Interrupted&) {
        walker.totals().interrupted = true;
    }
    EvaluationResult result{walker.totals(), {}, secret_count};
    if (options.keep_tree) result.tree = canonical_order(walker.nodes());
    return result;
}

EvaluationResult play_games(EngineClient& engine, const EvaluationOptions& options, std::vector<int32_t> secrets) {
    GameSession session(engine, options.session);
    // The number asked for is fixed here and stays whole after an interruption; the totals tell
    // how many were finished.
    EvaluationResult result{{}, {}, static_cast<int64_t>(secrets.size())};
    for (const int32_t secret : secrets) {
        if (interrupt_requested()) {
            result.totals.interrupted = true;
            break;
        }
        // An interruption in the middle of a game lands in the catch below: that secret counts
        // neither as solved nor as unsolved, and on_done is not called for it.
        try {
            const auto guesses = play_against(session, options.strategy, secret, options.limit, {});
            if (guesses)
                result.totals.count_solved(*guesses);
            else
                ++result.totals.unsolved;
        } catch (const Interrupted&) {
            result.totals.interrupted = true;
            break;
        }
        if (options.on_done) options.on_done(1);
    }
    return result;
}

// A tree walk replays a history at almost every node, so its new games are
// built the cheaper way.
SessionOptions for_replays(SessionOptions session) {
    session.replays_build_cheapest = true;
    return session;
}

}  // namespace

EngineOracle::EngineOracle(EngineClient& engine, SessionOptions session, Strategy strategy)
    : session_(engine, for_replays(session)), strategy_(strategy) {}

int32_t EngineOracle::operator()(const NodeView& node) {
    // The last candidate is played as it stands (as propose_guess would);
    // knowing that needs no engine call.
    if (node.complete && node.secrets.size() == 1) return node.secrets.front();
    // Of the last two auto plays the lower without a search (propose_guess),
    // so the replay would only confirm the count.
    if (node.complete && node.secrets.size() == 2 && strategy_.is_auto()) return node.secrets.front();
    // What auto takes from the library needs no engine: no replay either.
    if (strategy_.is_auto() && !session_.follows_tree()) {
        // Made on first need, so strategies other than auto, and sessions that follow a tree,
        // never build one.
        if (!auto_advisor_) auto_advisor_ = std::make_shared<AutoAdvisor>(session_.shape());
        if (const auto proposal = auto_advisor_->propose(node.history)) return proposal->code;
    }
    const Report& report = session_.replay(node.history);
    const auto expected = static_cast<int64_t>(node.secrets.size());
    // With every admissible code as a secret the two counts must agree. A sample only sets a lower
    // bound: 40 candidates for 3 sampled secrets is fine, 2 is an error.
    if (node.complete ? report.count != expected : report.count < expected)
        throw EngineError(
            fmt::format("the engine counts {} candidates where {} secrets fit the answers", report.count, expected));
    // Relies on the secrets being in ascending order, which evaluate sets up by sorting. A sample
    // may lack the lowest candidate, so it is not checked.
    if (node.complete && report.count > 0 && report.lowest != node.secrets.front())
        throw EngineError(
            fmt::format("the engine reports {} as the lowest candidate, not {}", report.lowest, node.secrets.front()));
    return session_.propose(strategy_).code;
}

std::optional<int32_t> play_against(GameSession& session, Strategy strategy, int32_t secret, int32_t limit,
                                    const TurnCallback& on_turn) {
    session.start();
    const GameShape& shape = session.shape();
    for (int32_t guesses = 1; guesses <= limit; ++guesses) {
        const Proposal proposal = session.propose(strategy);
        const Answer answer = score(shape, proposal.code, secret);
        const Report& report = session.play(Turn{proposal.code, answer});
        if (on_turn) on_turn(proposal, answer, report);
        // The winning guess is included in the count, so a game won by the first guess returns 1,
        // and one won by guess number `limit` still counts as solved.
        if (answer == winning_answer(shape)) return guesses;
        // The answers were scored from the secret itself, so it must remain a candidate; a count
        // of zero means the engine disagrees with score().
        if (report.count == 0) throw EngineError("the engine lost the secret: no candidate is left");
    }
    return std::nullopt;
}

EvaluationResult evaluate(EngineClient& engine, const EvaluationOptions& options, std::vector<int32_t> secrets) {
    std::sort(secrets.begin(), secrets.end());
    // Set on every call, on or off, so that a choice made for an earlier evaluation does not carry
    // over.
    engine.set_randomize(options.randomize);
    if (options.seed) engine.seed(*options.seed);
    // The tree walk asks once per node and uses that guess for all secrets there, which holds only
    // while equal histories give equal guesses; random play therefore needs separate games.
    if (options.randomize || options.one_by_one) return play_games(engine, options, std::move(secrets));
    return walk_tree(engine, options, std::move(secrets));
}

}  // namespace vorel::app
