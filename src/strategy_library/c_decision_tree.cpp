/*
 * Writes the game a chooser plays as a JSON tree, replacing the contents of the caller's string.
 * decision_tree_json writes the game's parameters and hands the admissible codes to TreeWriter,
 * whose node method calls itself for each group of secrets that share an answer. history_ holds
 * the path from the root to the current node and goes to the chooser with the secrets. A negative
 * guess ends the whole recursion with false and leaves the text incomplete.
 */
#include "strategy_library/c_decision_tree.h"

#include <map>
#include <utility>
#include <vector>

namespace vorel::strategy_library::c_interface {
namespace {

// Answers in the order of the front end's tree: by exact hits, then colour hits.
struct AnswerOrder {
    bool operator()(const Answer& a, const Answer& b) const {
        return std::pair(a.exact_hits, a.colour_hits) < std::pair(b.exact_hits, b.colour_hits);
    }
};

class TreeWriter {
public:
    TreeWriter(const Game& game, Chooser& chooser, int32_t guess_limit, std::string& out)
        : game_(game), chooser_(chooser), limit_(guess_limit), out_(out) {}

    // One node and everything below it; the secrets reach it after history.
    bool node(const std::vector<int32_t>& secrets, int indent) {
        const int32_t guess = chooser_.choose(secrets, history_);
        if (guess < 0) return false;
        const std::string pad(static_cast<size_t>(indent), ' ');
        out_ += "{\"guess\": \"" + letters(guess) + "\", \"code\": " + std::to_string(guess) +
                ", \"secrets\": " + std::to_string(secrets.size());
        std::map<Answer, std::vector<int32_t>, AnswerOrder> groups;
        const int32_t positions = game_.shape().positions;
        for (const int32_t secret : secrets) {
            const Answer answer = game_.score(guess, secret);
            // A secret with every position exact is solved by this guess, so it counts in
            // "secrets" but goes into no child.
            if (answer.exact_hits != positions) groups[answer].push_back(secret);
        }
        // A secret that would need a guess beyond the limit gets no node.
        if (static_cast<int32_t>(history_.size()) + 1 >= limit_) groups.clear();
        // With a limit of 1 the root has already cleared its groups (0 + 1 >= 1) and is written
        // without children. The same test bounds the depth of the recursion.
        if (!groups.empty()) {
            out_ += ", \"children\": [\n";
            // Counts down the children still to write, since JSON allows no comma after the last
            // one.
            size_t left = groups.size();
            for (const auto& [answer, part] : groups) {
                out_ += pad + "  {\"exact\": " + std::to_string(answer.exact_hits) +
                        ", \"colour\": " + std::to_string(answer.colour_hits) + ", \"node\": ";
                history_.push_back({guess, answer});
                const bool ok = node(part, indent + 2);
                // Popped before the result is checked, so history_ is back to this node's path on
                // failure too.
                history_.pop_back();
                if (!ok) return false;
                out_ += --left > 0 ? "},\n" : "}\n";
            }
            out_ += pad + "]";
        }
        out_ += "}";
        return true;
    }

private:
    // Position 0 is the least significant digit in base colours. With 6 colours and 4 positions,
    // code 8 gives 8 % 6 = 2, then 1, 0 and 0: "CBAA".
    std::string letters(int32_t code) const {
        const int32_t colours = game_.shape().colours;
        std::string text;
        for (int32_t p = 0; p < game_.shape().positions; ++p, code /= colours)
            text += static_cast<char>('A' + code % colours);
        return text;
    }

    const Game& game_;
    Chooser& chooser_;
    int32_t limit_;
    std::string& out_;
    std::vector<Step> history_;
};

}  // namespace

bool decision_tree_json(const Game& game, Chooser& chooser, int32_t guess_limit, std::string& text) {
    const GameShape shape = game.shape();
    text = "{\"positions\": " + std::to_string(shape.positions) + ", \"colours\": " + std::to_string(shape.colours) +
           ", \"repeat\": " + std::to_string(shape.max_repeat) + ", \"root\": ";
    // With no code to play or no guess allowed, the root is null and the call still succeeds.
    if (game.admissible_codes().empty() || guess_limit < 1) {
        text += "null";
    } else if (!TreeWriter(game, chooser, guess_limit, text).node(game.admissible_codes(), 0)) {
        return false;
    }
    text += "}\n";
    return true;
}

}  // namespace vorel::strategy_library::c_interface
