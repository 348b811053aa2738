// A heuristic's guesses at the large positions of a whole game, as the list
// that bench/ship_trees.py ships for `auto` (a tree that stops where the
// heuristic's own guess comes quickly enough), and a check of a shipped list:
//
//   vorel_heuristic_guesses N Q STRATEGY [--depth D] [--min-candidates M] [--threads T]
//       > guesses.json
//   vorel_heuristic_guesses N Q STRATEGY --check FILE|shipped [--sample S] [--seed X] [--threads T]
//
// Every position within the first D guesses (default 3) is kept, and below
// them every one of at least M candidates (default: none); the heuristic's
// guess there is found as Chooser::choose finds it. The list holds the guess
// of every kept position, depth first, each position's children by answer
// (exact hits, then total hits), as src/strategy_library/tree_lookup.cpp
// reads it with the same D and M (StoredPositions): a guess g as -(g + 2)
// where no position below it is kept. --check (of a FILE with the same D and
// M, or of the tree the library ships for the game) finds S (default
// 20) of the list's guesses again, drawn at random, and reports any that
// differ. Prints the number of kept guesses to stderr.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "strategy_library/shipped_trees.h"
#include "strategy_library/tree_lookup.h"
#include "vorel/strategy_library.hpp"

namespace vorel::strategy_library {
namespace {

// The parts of `left` by the answers to `guess`, by exact hits, then total
// hits, the all-hits part (the guess itself) and those of one code left out:
// the children a tree stores.
std::vector<std::pair<Answer, std::vector<int32_t>>> stored_children(const Game& game, int32_t guess,
                                                                     const std::vector<int32_t>& left) {
    std::map<std::pair<int32_t, int32_t>, std::pair<Answer, std::vector<int32_t>>> parts;
    for (const int32_t secret : left) {
        const Answer answer = game.score(guess, secret);
        if (answer.exact_hits == game.shape().positions) continue;
        auto& part = parts[{answer.exact_hits, answer.exact_hits + answer.colour_hits}];
        part.first = answer;
        part.second.push_back(secret);
    }
    std::vector<std::pair<Answer, std::vector<int32_t>>> children;
    for (auto& [key, part] : parts)
        if (part.second.size() >= 2) children.push_back(std::move(part));
    return children;
}

class GuessLister {
public:
    GuessLister(const Game& game, Strategy strategy, const detail::StoredPositions& stored)
        : game_(game), chooser_(game, strategy), stored_(stored) {}

    // The entries of the position after `history` (candidates `left`, two or more) and below it.
    void list(std::vector<Step>& history, const std::vector<int32_t>& left, std::vector<int32_t>& out) {
        if (!stored_.stored(history.size(), left.size())) return;
        const int32_t guess = chooser_.choose(left, history);
        const auto children = stored_children(game_, guess, left);
        bool any_stored = false;
        for (const auto& child : children)
            any_stored = any_stored || stored_.stored(history.size() + 1, child.second.size());
        // -(g + 2): nothing is stored below, so the tree need not split the candidates there.
        out.push_back(any_stored ? guess : -(guess + 2));
        if (!any_stored) return;
        for (const auto& [answer, part] : children) {
            history.push_back({guess, answer});
            list(history, part, out);
            history.pop_back();
        }
    }

private:
    const Game& game_;
    Chooser chooser_;
    const detail::StoredPositions& stored_;
};

int list_guesses(const Game& game, Strategy strategy, const detail::StoredPositions& stored, int32_t threads) {
    const std::vector<int32_t>& all = game.admissible_codes();
    std::vector<Step> none;
    const int32_t opening = Chooser(game, strategy).choose(all);
    const auto children = stored_children(game, opening, all);
    // The opening's parts, shared out over the threads, each listed on its own.
    std::vector<std::vector<int32_t>> lists(children.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int32_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            GuessLister lister(game, strategy, stored);
            for (size_t i = next++; i < children.size(); i = next++) {
                std::vector<Step> history{{opening, children[i].first}};
                lister.list(history, children[i].second, lists[i]);
            }
        });
    for (std::thread& worker : workers) worker.join();
    size_t count = 1;
    std::printf("[%d", opening);
    for (const std::vector<int32_t>& part : lists)
        for (const int32_t entry : part) std::printf(", %d", entry), ++count;
    std::printf("]\n");
    std::fprintf(stderr, "%zu guesses kept\n", count);
    return 0;
}

// The kept positions of a stored list: history, candidates and the stored guess.
struct StoredGuess {
    std::vector<Step> history;
    std::vector<int32_t> candidates;
    int32_t guess = -1;
};

bool read_stored(const Game& game, const detail::StoredPositions& kept, const std::vector<int32_t>& entries,
                 size_t& next, std::vector<Step>& history, const std::vector<int32_t>& left,
                 std::vector<StoredGuess>& out) {
    if (!kept.stored(history.size(), left.size())) return true;
    if (next >= entries.size()) return false;
    const int32_t entry = entries[next++];
    const int32_t guess = entry < -1 ? -(entry + 2) : entry;
    out.push_back({history, left, guess});
    if (entry < -1) return true;
    for (const auto& [answer, part] : stored_children(game, guess, left)) {
        history.push_back({guess, answer});
        if (!read_stored(game, kept, entries, next, history, part, out)) return false;
        history.pop_back();
    }
    return true;
}

// The entries of a list file, or of the game's shipped tree for "shipped"
// (whose own depth and least candidates then replace `kept`).
std::vector<int32_t> read_entries(const Game& game, const std::string& file, detail::StoredPositions& kept) {
    if (file == "shipped") {
        const detail::ShippedTree* tree = detail::find_shipped_tree(game.shape());
        if (tree == nullptr) return {};
        kept = tree->stored;
        return {tree->guesses.begin(), tree->guesses.end()};
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    for (char& c : body)
        if (c == '[' || c == ']' || c == ',') c = ' ';
    std::vector<int32_t> entries;
    std::istringstream numbers(body);
    for (int64_t value; numbers >> value;) entries.push_back(static_cast<int32_t>(value));
    return entries;
}

int check_guesses(const Game& game, Strategy strategy, detail::StoredPositions kept, const std::string& file,
                  size_t sample, uint32_t seed, int32_t threads) {
    const std::vector<int32_t> entries = read_entries(game, file, kept);
    std::vector<StoredGuess> stored;
    size_t next = 0;
    std::vector<Step> history;
    if (!read_stored(game, kept, entries, next, history, game.admissible_codes(), stored) || next != entries.size()) {
        std::printf("%s: the list does not fit the game\n", file.c_str());
        return 1;
    }
    std::mt19937 draw(seed);
    std::vector<size_t> picks;
    for (size_t i = 0; i < sample && !stored.empty(); ++i)
        picks.push_back(std::uniform_int_distribution<size_t>(0, stored.size() - 1)(draw));
    std::atomic<size_t> at{0};
    std::atomic<int32_t> differ{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    for (int32_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            Chooser chooser(game, strategy);
            for (size_t i = at++; i < picks.size(); i = at++) {
                const StoredGuess& position = stored[picks[i]];
                const int32_t found = chooser.choose(position.candidates, position.history);
                if (found == position.guess) continue;
                ++differ;
                const std::lock_guard hold(printing);
                std::printf("differs after %zu guesses (%zu candidates): stored %d, found %d\n",
                            position.history.size(), position.candidates.size(), position.guess, found);
            }
        });
    for (std::thread& worker : workers) worker.join();
    std::printf("%zu of %zu stored guesses checked, %d differ\n", picks.size(), stored.size(), differ.load());
    return differ == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vorel::strategy_library

int main(int argc, char** argv) {
    using namespace vorel::strategy_library;
    const auto strategy = argc >= 4 ? parse_strategy(argv[3]) : std::nullopt;
    if (!strategy) {
        std::fprintf(stderr,
                     "usage: %s N Q STRATEGY [--depth D] [--min-candidates M] [--check FILE [--sample S] [--seed X]] "
                     "[--threads T]\n",
                     argv[0]);
        return 2;
    }
    detail::StoredPositions stored{3, INT64_MAX};
    int32_t threads = 1;
    std::string check;
    size_t sample = 20;
    uint32_t seed = 1;
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--depth")
            stored.depth = std::atoi(argv[i + 1]);
        else if (arg == "--min-candidates")
            stored.min_candidates = std::atoll(argv[i + 1]);
        else if (arg == "--threads")
            threads = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--check")
            check = argv[i + 1];
        else if (arg == "--sample")
            sample = static_cast<size_t>(std::atoll(argv[i + 1]));
        else if (arg == "--seed")
            seed = static_cast<uint32_t>(std::atoll(argv[i + 1]));
    }
    const int32_t positions = std::atoi(argv[1]);
    const Game game({positions, std::atoi(argv[2]), positions});
    if (!check.empty()) return check_guesses(game, *strategy, stored, check, sample, seed, threads);
    return list_guesses(game, *strategy, stored, threads);
}
