// The figures of an evaluation, as text for people and as JSON for programs,
// and the decision tree as GraphViz DOT and as JSON.
#pragma once

#include <cstdint>
#include <string>

#include "code_text.h"
#include "evaluation.h"

namespace vorel::app {

struct EvaluationSummary {
    GameShape shape;
    std::string strategy;
    int32_t limit = 0;
    bool randomize = false;
    int64_t sample = 0;  // 0: every secret
    uint32_t seed = 0;   // of the sample and the engine's generator; shown when either was used
    double seconds = 0;
    const EvaluationResult* result = nullptr;

    double average() const;  // over the solved secrets
    int32_t worst() const;   // most guesses of a solved secret
};

std::string summary_text(const EvaluationSummary& summary);
std::string summary_json(const EvaluationSummary& summary);

// How the DOT file draws the tree: at most `depth` levels (0: all), deeper
// subtrees folded into one node that counts their secrets.
struct TreeDrawing {
    int32_t depth = 0;
};
// Levels wider than this are laid out left to right, where labels do not
// collide.
inline constexpr int32_t wide_tree_level = 12;
std::string tree_dot(const GameShape& shape, const std::vector<TreeNode>& tree, const TreeDrawing& drawing = {});
std::string tree_json(const GameShape& shape, const std::vector<TreeNode>& tree);

}  // namespace vorel::app
