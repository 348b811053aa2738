// The optimal search's lower bounds against a plain exhaustive search on
// tiny games: every bound it uses to skip a guess or a part, and every
// bound a refuted search hands back or remembers, is at most the true cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "strategy_library/game_codes.h"
#include "strategy_library/optimal_driver.h"
#include "strategy_library/optimal_search.h"

namespace vorel::strategy_library::detail {
namespace {

// cost(S) within `depth` guesses over every admissible guess, by set; the
// non-candidate guesses alone when `others_only` (for the first guess only).
class Exhaustive {
public:
    explicit Exhaustive(const GameCodes& game) : game_(game) {}

    int64_t cost(const std::vector<int32_t>& set, int32_t depth, bool others_only = false) {
        if (depth == 0) return unbounded_cost;
        if (set.size() == 1 && !others_only) return 1;
        if (!others_only)
            if (const auto it = known_.find({set, depth}); it != known_.end()) return it->second;
        int64_t best = unbounded_cost;
        for (int32_t g = 0; g < static_cast<int32_t>(game_.codes().size()); ++g) {
            if (others_only && std::binary_search(set.begin(), set.end(), g)) continue;
            std::map<int32_t, std::vector<int32_t>> parts;
            for (const int32_t s : set) parts[game_.cell(g, s)].push_back(s);
            const int32_t win = 17 * game_.positions();
            if (parts.size() == 1 && parts.begin()->first != win) continue;  // learns nothing
            int64_t total = static_cast<int64_t>(set.size());
            for (const auto& [cell, part] : parts)
                if (cell != win) total = std::min(unbounded_cost, total + cost(part, depth - 1));
            best = std::min(best, total);
        }
        if (!others_only) known_[{set, depth}] = best;
        return best;
    }

private:
    const GameCodes& game_;
    std::map<std::pair<std::vector<int32_t>, int32_t>, int64_t> known_;
};

struct Position {
    std::vector<int32_t> history;  // code indexes
    std::vector<int32_t> set;      // ranks
};

// The parts of three codes or more one or two guesses leave, the second
// guesses thinned out to keep the test quick.
std::vector<Position> positions_of(const GameCodes& game) {
    OptimalSearch splitter(game, nullptr, 0);
    std::vector<int32_t> all(game.codes().size());
    for (size_t r = 0; r < all.size(); ++r) all[r] = static_cast<int32_t>(r);
    std::vector<Position> found;
    const int32_t codes = static_cast<int32_t>(all.size());
    for (int32_t first = 0; first < codes; first += 3)
        for (const std::vector<int32_t>& part : splitter.parts(all, first)) {
            if (part.size() < 3) continue;
            const int32_t first_code = game.codes()[static_cast<size_t>(first)];
            found.push_back({{first_code}, part});
            for (int32_t second = first % 7; second < codes; second += 7)
                for (const std::vector<int32_t>& deeper : splitter.parts(part, second))
                    if (deeper.size() >= 3 && deeper.size() < part.size())
                        found.push_back({{first_code, game.codes()[static_cast<size_t>(second)]}, deeper});
        }
    return found;
}

struct Shape {
    int32_t positions, colours, max_repeat;
};
constexpr Shape shapes[] = {{3, 3, 3}, {3, 4, 1}, {2, 5, 2}};

TEST(OptimalBounds, EveryBoundIsAtMostTheExhaustiveCost) {
    for (const Shape shape : shapes) {
        const GameCodes game(shape.positions, shape.colours, shape.max_repeat);
        Exhaustive exhaustive(game);
        for (const Position& at : positions_of(game))
            for (const int32_t depth : {no_depth_limit, 3, 2}) {
                SCOPED_TRACE(testing::Message()
                             << shape.positions << "x" << shape.colours << " repeat " << shape.max_repeat << ", "
                             << at.set.size() << " codes after " << at.history.size() << " guesses, depth " << depth);
                const int64_t exact = exhaustive.cost(at.set, depth);
                const int64_t count = static_cast<int64_t>(at.set.size());
                OptimalSearch search(game, nullptr, 0);
                search.set_lookahead_size(3);  // every set these games have
                EXPECT_LE(search.part_floor(at.set, depth), exact);
                EXPECT_LE(search.known_floor(at.set, at.history, depth), exact);
                EXPECT_LE(search.non_candidate_floor(count, depth), exhaustive.cost(at.set, depth, true));
                // Refuted below limits up to the cost, then exact: a fresh
                // search and one that remembers every earlier answer.
                const int64_t floor = search.part_floor(at.set, depth);
                if (floor >= unbounded_cost) continue;
                OptimalSearch remembering(game, nullptr, 0);
                remembering.set_lookahead_size(3);
                const int64_t last = std::min(exact, floor + 2 * count);
                for (const int64_t limit : {floor, (floor + last) / 2, last - 1, last, last + 1}) {
                    OptimalSearch fresh(game, nullptr, 0);
                    fresh.set_lookahead_size(3);
                    for (OptimalSearch* used : {&fresh, &remembering}) {
                        std::vector<int32_t> history = at.history;
                        const int64_t cost = used->cost(at.set, history, limit, depth);
                        if (exact < limit) {
                            EXPECT_EQ(cost, exact) << "below " << limit;
                        } else {
                            EXPECT_GE(cost, limit);
                            EXPECT_LE(cost, exact) << "below " << limit;
                        }
                    }
                }
            }
    }
}

// From a position, on one thread and on several: the exhaustive cost.
TEST(OptimalBounds, PositionsProvenOnThreadsEqualTheExhaustiveCost) {
    const GameCodes game(3, 4, 2);
    Exhaustive exhaustive(game);
    const std::vector<Position> positions = positions_of(game);
    for (size_t i = 0; i < positions.size(); i += 13) {
        const Position& at = positions[i];
        const int64_t exact = exhaustive.cost(at.set, no_depth_limit);
        for (const int32_t threads : {1, 2, 4}) {
            OptimalRun run;
            run.threads = threads;
            const OptimalProof proof = prove_optimal(game, at.set, at.history, run);
            ASSERT_TRUE(proof.finished);
            EXPECT_EQ(proof.total, exact) << at.set.size() << " codes, " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace vorel::strategy_library::detail
