/*
 * Turns the totals of an evaluation into a text or JSON summary, and a kept decision tree into
 * GraphViz DOT or JSON. The histogram is indexed by the number of guesses, and the average and
 * worst case are computed from it, so both cover solved secrets only. A tree arrives as a flat
 * vector whose nodes name their parent by index, negative for none. The JSON form first inverts
 * these links and then recurses from node 0, whereas the DOT form runs straight through the vector
 * and names its boxes by index.
 */
#include "evaluation_report.h"

#include <algorithm>

#include <fmt/format.h>

namespace vorel::app {
namespace {

std::string plain_code(const GameShape& shape, int32_t code) { return format_code(shape, code, CodeFormat{}); }

// Inverts the parent links. Indices are visited in ascending order, so siblings keep the order of
// the vector: parents -1, 0, 0, 1 give the lists {1, 2}, {3}, {} and {}.
std::vector<std::vector<int32_t>> children_of(const std::vector<TreeNode>& tree) {
    std::vector<std::vector<int32_t>> children(tree.size());
    for (size_t i = 0; i < tree.size(); ++i)
        if (tree[i].parent >= 0) children[static_cast<size_t>(tree[i].parent)].push_back(static_cast<int32_t>(i));
    return children;
}

// Appends one node and its whole subtree to `out`, with no newline at the end, because the caller
// still has to close the object around it. A leaf gets no "children" key.
void node_json(const GameShape& shape, const std::vector<TreeNode>& tree,
               const std::vector<std::vector<int32_t>>& children, int32_t index, int indent, std::string& out) {
    const TreeNode& node = tree[static_cast<size_t>(index)];
    const std::string pad(static_cast<size_t>(indent), ' ');
    out += fmt::format("{{\"guess\": \"{}\", \"code\": {}, \"secrets\": {}", plain_code(shape, node.guess), node.guess,
                       node.secrets);
    const auto& kids = children[static_cast<size_t>(index)];
    if (!kids.empty()) {
        out += ", \"children\": [\n";
        for (size_t k = 0; k < kids.size(); ++k) {
            const TreeNode& kid = tree[static_cast<size_t>(kids[k])];
            // The answer is stored with the child but belongs to the parent's guess: it is the
            // answer that leads from the one to the other. It is therefore written beside "node",
            // not inside it.
            out += fmt::format("{}  {{\"exact\": {}, \"colour\": {}, \"node\": ", pad, kid.answer.exact_hits,
                               kid.answer.colour_hits());
            node_json(shape, tree, children, kids[k], indent + 2, out);
            out += k + 1 < kids.size() ? "},\n" : "}\n";
        }
        out += pad + "]";
    }
    out += "}";
}

}  // namespace

double EvaluationSummary::average() const {
    const auto& histogram = result->totals.histogram;
    int64_t guesses = 0;
    // Weights each guess count by its secrets: a histogram of 0, 1, 4, 10 sums to 1 + 8 + 30 = 39,
    // which over 15 solved secrets gives 2.6. With nothing solved the result is 0 rather than a
    // division by zero.
    for (size_t g = 0; g < histogram.size(); ++g) guesses += static_cast<int64_t>(g) * histogram[g];
    const int64_t solved = result->totals.solved();
    return solved == 0 ? 0.0 : static_cast<double>(guesses) / static_cast<double>(solved);
}

int32_t EvaluationSummary::worst() const {
    const auto& histogram = result->totals.histogram;
    // The test comes before the decrement, so the body sees the last index down to 0 and an empty
    // histogram skips the loop. For 0, 1, 4, 0 the result is 2.
    for (size_t g = histogram.size(); g-- > 0;)
        if (histogram[g] != 0) return static_cast<int32_t>(g);
    return 0;
}

std::string summary_text(const EvaluationSummary& s) {
    const WalkTotals& totals = s.result->totals;
    // The seed is printed only when something drew on it: random play or the choice of a sample.
    const bool seeded = s.randomize || s.sample > 0;
    std::string out = fmt::format("{}; strategy {}{}{}\n", game_title(s.shape), s.strategy,
                                  s.randomize ? " (random)" : "", seeded ? fmt::format(", seed {}", s.seed) : "");
    out += fmt::format("secrets: {}{}{}\n", grouped(totals.evaluated()), s.sample > 0 ? " (sample)" : "",
                       totals.interrupted ? fmt::format(" of {} (interrupted)", grouped(s.result->secrets)) : "");
    // max_element returns the end iterator for an empty histogram, which must not be dereferenced.
    const int64_t most =
        totals.histogram.empty() ? 0 : *std::max_element(totals.histogram.begin(), totals.histogram.end());
    constexpr int64_t bar_width = 50;
    // Entry 0 is passed over, since no game is solved without a guess. Empty entries in between
    // still get a line, which keeps the chart evenly spaced.
    for (size_t g = 1; g < totals.histogram.size(); ++g) {
        const int64_t count = totals.histogram[g];
        // Rounds up, so that even a single secret shows a mark: with a highest count of 900, a
        // count of 1 gives 949 / 900 = 1 mark, and 900 gives the full 50.
        const auto bar = static_cast<size_t>(most == 0 ? 0 : (count * bar_width + most - 1) / most);
        out += fmt::format("{:>3} {:<8} {:>9}  {}\n", g, g == 1 ? "guess:" : "guesses:", grouped(count),
                           std::string(bar, '#'));
    }
    out +=
        fmt::format("average: {:.4f} guesses{}\n", s.average(), totals.unsolved > 0 ? " (of the solved secrets)" : "");
    // A secret cut off by the limit needs more guesses than any solved one.
    if (totals.unsolved > 0)
        out += fmt::format("worst case: more than {}\n", guesses_text(s.limit));
    else
        out += fmt::format("worst case: {}\n", guesses_text(s.worst()));
    out += fmt::format("not solved within {}: {}\n", guesses_text(s.limit), grouped(totals.unsolved));
    out += fmt::format("elapsed: {:.3f} s\n", s.seconds);
    return out;
}

std::string summary_json(const EvaluationSummary& s) {
    const WalkTotals& totals = s.result->totals;
    std::string histogram;
    // Empty entries are left out here, so a reader of the JSON must take a missing key as zero.
    for (size_t g = 1; g < totals.histogram.size(); ++g)
        if (totals.histogram[g] != 0)
            histogram += fmt::format("{}\"{}\": {}", histogram.empty() ? "" : ", ", g, totals.histogram[g]);
    // Doubled braces stand for literal ones, so the histogram's {{{}}} prints its pairs inside one
    // pair of braces. "worst" is the worst solved secret even when some are unsolved; "unsolved"
    // has to be read with it.
    return fmt::format(
        "{{\"positions\": {}, \"colours\": {}, \"repeat\": {}, \"strategy\": \"{}\", \"random\": {}, "
        "\"sample\": {}, \"seed\": {}, \"limit\": {}, \"secrets\": {}, \"evaluated\": {}, \"solved\": {}, \"unsolved\": {}, "
        "\"histogram\": {{{}}}, \"average\": {:.6f}, \"worst\": {}, \"interrupted\": {}, "
        "\"elapsed_seconds\": {:.3f}}}\n",
        s.shape.positions, s.shape.colours, s.shape.max_repeat, s.strategy, s.randomize, s.sample,
        s.randomize || s.sample > 0 ? std::to_string(s.seed) : std::string("null"), s.limit, s.result->secrets,
        totals.evaluated(), totals.solved(), totals.unsolved, histogram, s.average(), s.worst(), totals.interrupted,
        s.seconds);
}

std::string tree_dot(const GameShape& shape, const std::vector<TreeNode>& tree, const TreeDrawing& drawing) {
    // A drawing depth of 2 keeps the nodes of depth 0 and 1.
    const auto drawn = [&](const TreeNode& node) { return drawing.depth == 0 || node.depth < drawing.depth; };
    // Counts only the nodes that are drawn, so a wide level that is folded away does not turn the
    // layout.
    std::vector<int32_t> level_width;
    for (const TreeNode& node : tree) {
        if (!drawn(node)) continue;
        if (static_cast<size_t>(node.depth) >= level_width.size())
            level_width.resize(static_cast<size_t>(node.depth) + 1);
        ++level_width[static_cast<size_t>(node.depth)];
    }
    const bool wide =
        !level_width.empty() && *std::max_element(level_width.begin(), level_width.end()) > wide_tree_level;
    std::string out = "digraph decision_tree {\n";
    if (wide) out += "  rankdir=LR;\n";
    out += "  node [shape=box, fontname=monospace];\n";
    out +=
        "  legend [shape=note, fontname=sans, label=\"box: the guess, and how many secrets reach it\\n"
        "edge: the answer to the guess above it, exact hits then colour hits\\n"
        "dashed: deeper guesses not drawn\"];\n";
    // Secrets below each node that is drawn but whose children are not.
    std::vector<int64_t> folded(tree.size(), 0);
    // Only the first level that is not drawn adds to its parent's count. Deeper nodes are skipped
    // because their secrets already reached that level. With depth 1, a root with children of 5
    // and 3 secrets gets 8, whatever lies below them.
    for (size_t i = 0; i < tree.size(); ++i) {
        const TreeNode& node = tree[i];
        if (!drawn(node)) {
            if (node.parent >= 0 && drawn(tree[static_cast<size_t>(node.parent)]))
                folded[static_cast<size_t>(node.parent)] += node.secrets;
            continue;
        }
        // The vector index serves as the box name, which lets an edge refer to its parent by
        // node.parent alone. The escaped \\n reaches the file as a backslash and an n, which
        // GraphViz turns into a line break.
        out += fmt::format("  n{} [label=\"{}\\n{}\"];\n", i, plain_code(shape, node.guess),
                           count_text(node.secrets, "secret"));
        if (node.parent >= 0)
            out += fmt::format("  n{} -> n{} [label=\"{} {}\"];\n", node.parent, i, node.answer.exact_hits,
                               node.answer.colour_hits());
    }
    // Runs after the loop above because a parent's sum is complete only once all nodes were seen.
    // Each folded node gets a single dashed stub.
    for (size_t i = 0; i < tree.size(); ++i)
        if (folded[i] > 0)
            out += fmt::format("  n{}_more [shape=plaintext, label=\"{} below\"];\n  n{} -> n{}_more [style=dashed];\n",
                               i, count_text(folded[i], "secret"), i, i);
    out += "}\n";
    return out;
}

// Expects the root at index 0. An empty tree, as when none was kept, still gives valid JSON, with
// null as its root.
std::string tree_json(const GameShape& shape, const std::vector<TreeNode>& tree) {
    std::string out = fmt::format("{{\"positions\": {}, \"colours\": {}, \"repeat\": {}, \"root\": ", shape.positions,
                                  shape.colours, shape.max_repeat);
    if (tree.empty())
        out += "null";
    else
        node_json(shape, tree, children_of(tree), 0, 0, out);
    out += "}\n";
    return out;
}

}  // namespace vorel::app
