// The library's part of `auto` (vorel/strategy_library.hpp: AutoChooser).
#include <stdexcept>
#include <vector>

#include "strategy_library/shipped_trees.h"
#include "strategy_library/tree_lookup.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace detail {

// Answers from the stored tree where it has a guess and falls back on the entropy chooser
// otherwise. Either may be absent, and nullopt means that neither gave a guess.
class AutoChooserData {
public:
    explicit AutoChooserData(const Game& game) : game_(game) {
        if (const ShippedTree* shipped = find_shipped_tree(game.shape())) {
            tree_ = TreeLookup::from_guesses(game, shipped->guesses, shipped->stored);
            tree_strategy_ = shipped->strategy;
        }
        // Without its shipped opening entropy would first play the whole
        // game once per repeat pattern: the engine's mix answers at once.
        if (opening_shipped(game, Strategy::entropy)) entropy_ = std::make_unique<Chooser>(game, Strategy::entropy);
    }

    bool plays_any() const { return !tree_.empty() || entropy_ != nullptr; }

    std::optional<AutoGuess> choose(std::span<const Step> history, std::span<const int32_t> candidates) {
        // A tree holds only histories that some secret answers: no candidates to check there.
        if (const auto guess = tree_.guess(history)) return AutoGuess{*guess, tree_strategy_};
        if (!entropy_) return std::nullopt;
        // Declared outside the block because candidates may become a view of it and is read until
        // the function returns.
        std::vector<int32_t> worked_out;
        // An empty span stands for candidates not supplied: they are rebuilt by filtering the
        // admissible codes through each step of the history in turn.
        if (candidates.empty()) {
            worked_out = game_.admissible_codes();
            for (const Step& step : history) worked_out = game_.filter(worked_out, step.guess, step.answer);
            candidates = worked_out;
        }
        // Still empty after the rebuild, so the history's answers contradict each other for this
        // game.
        if (candidates.empty()) throw std::invalid_argument("no admissible code gives every answer of the history");
        if (candidates.size() == 1) return AutoGuess{candidates.front(), "the last candidate"};
        // Work is estimated as candidates times admissible codes, in 64 bits because the product
        // can pass the int32_t range: 50,000 by 50,000 is 2.5 billion. An estimate equal to
        // auto_library_work is still accepted.
        const auto codes = static_cast<int64_t>(game_.admissible_codes().size());
        if (static_cast<int64_t>(candidates.size()) * codes > auto_library_work) return std::nullopt;
        const int32_t guess = entropy_->choose(candidates, history);
        if (guess < 0) throw std::runtime_error("entropy made no guess for these candidates");
        return AutoGuess{guess, strategy_name(Strategy::entropy)};
    }

private:
    // Held by reference, so the Game must outlive this object.
    const Game& game_;
    TreeLookup tree_;
    // Set only together with tree_, so it names a strategy whenever the tree can supply a guess.
    const char* tree_strategy_ = "";
    std::unique_ptr<Chooser> entropy_;
};

}  // namespace detail

AutoChooser::AutoChooser(const Game& game) : data_(std::make_unique<detail::AutoChooserData>(game)) {}
AutoChooser::~AutoChooser() = default;

bool AutoChooser::plays_any() const { return data_->plays_any(); }

std::optional<AutoGuess> AutoChooser::choose(std::span<const Step> history, std::span<const int32_t> candidates) {
    return data_->choose(history, candidates);
}

}  // namespace vorel::strategy_library
