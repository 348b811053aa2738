/*
 * Finds the known name that a mistyped word most likely stands for. A name that is the only one to
 * begin with the typed text wins at once, however much longer it is; otherwise the name at the
 * smallest edit distance is taken, if it is near enough. When neither test succeeds the caller
 * gets nothing.
 */
#include "command_names.h"

#include <algorithm>
#include <cctype>

namespace vorel::app {
namespace {

// Optimal string alignment distance: insertions, deletions, substitutions
// and transpositions of neighbours, each one edit.
size_t edit_distance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b. The extra row
    // and column stand for the empty prefix.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost =
                std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]))
                    ? 0
                    : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // For "hnit" and "hint" this makes d[3][3] = d[1][1] + 1 = 1, where two substitutions
            // would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> closest_name(std::string_view typed, const std::vector<std::string>& known) {
    // Empty text would count as the beginning of every longer name; the upper bound keeps the
    // distance table small.
    if (typed.empty() || typed.size() > 40) return std::nullopt;
    std::vector<std::string> prefixed;
    for (const std::string& name : known)
        if (name.size() > typed.size() && name.compare(0, typed.size(), typed) == 0) prefixed.push_back(name);
    if (prefixed.size() == 1) return prefixed.front();
    std::optional<std::string> best;
    size_t best_distance = 0;
    for (const std::string& name : known) {
        const size_t distance = edit_distance(typed, name);
        // The strict comparison keeps the earlier name in `known` when two are equally far.
        if (!best || distance < best_distance) {
            best = name;
            best_distance = distance;
        }
    }
    // Two edits in a word of four or more letters, one in a shorter word.
    const size_t allowed = typed.size() >= 4 ? 2 : 1;
    if (best && best_distance <= allowed) return best;
    return std::nullopt;
}

}  // namespace vorel::app
