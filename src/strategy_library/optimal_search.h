// The exhaustive search for the strategy with the fewest guesses in total,
// with or without a cap on the guesses any secret may take.
//
// cost(S, d), the guesses that the secrets of a candidate set S need from
// here on in all when each must be found within d more guesses, is |S|
// (this guess, for every secret) plus, over the answers other than all
// hits, the cost of the part left within d - 1. The search tries guesses in
// a fixed order (candidates first, then the others; within each class by a
// lower bound on the total, then by code) and keeps a guess only when it is
// strictly better than the best so far, so the result is the first optimal
// guess in that order, whatever the search met before.
//
// What keeps it small:
//   bounds       a set of m secrets needs at least the total of the most
//                even spread: one secret found with each guess, the others
//                over at most B branches (B = answers - 1, or fewer when the
//                part's codes hold few colour mixes: against codes of one
//                mix every guess gets the same total of hits, so at most
//                n + 1 answers); for a part of a few codes or more, when
//                those bounds leave its guess standing, the best split any
//                one guess gives it, each of its parts at that bound (the
//                look-ahead); a guess is skipped when its parts' bounds
//                already reach the best total, and each part is searched
//                only below what is left of it;
//   candidates   a guess that is not a candidate finds no secret itself, so
//                every secret needs a guess more than its part does: the
//                others are rated only when that bound is below the best
//                total the candidates reached (they come after every
//                candidate in the order anyway);
//   symmetry     only the lowest code of each family of guesses that the
//                renamings keeping the history in place exchange
//                (history_symmetry.h);
//   memory       the exact cost, or a proven lower bound (a look-ahead's,
//                or the least total a refuted search showed any guess
//                needs), of every set of three candidates or more that was
//                searched or looked ahead, by its contents and the guesses
//                left; those bounds count as the parts' bounds too.
// The order of the guesses uses the plain bound (B = answers - 1) alone, so
// the stronger bounds only prune and never change which guess is chosen.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "evaluation/kernel_scratch.h"
#include "strategy_library/game_codes.h"
#include "strategy_library/history_symmetry.h"

namespace vorel::strategy_library::detail {

inline constexpr int64_t unbounded_cost = INT64_MAX / 4;
// Guesses left when nothing caps them.
inline constexpr int32_t no_depth_limit = 1 << 20;

struct SetKey {
    uint64_t a = 0, b = 0;
    friend bool operator==(const SetKey&, const SetKey&) = default;
};
struct SetKeyHash {
    size_t operator()(const SetKey& k) const { return static_cast<size_t>(k.a ^ (k.b * 0x9E3779B97F4A7C15ull)); }
};
// The key of a set searched with `depth` guesses left (no_depth_limit: uncapped).
SetKey key_of(std::span<const int32_t> ranks, int32_t depth = no_depth_limit);

struct SolvedSet {
    int64_t exact = -1;  // the least cost, when known
    int64_t lower = 0;   // a proven lower bound otherwise
};
using SolvedSets = std::unordered_map<SetKey, SolvedSet, SetKeyHash>;

// One guess worth trying at a position, with its partition's lower bound.
struct GuessOption {
    int32_t rank;
    int64_t bound;
};

class OptimalSearch {
public:
    // `stop`: set by anyone to end every search early (node limits); may be null.
    OptimalSearch(const GameCodes& game, std::atomic<bool>* stop, int64_t node_limit);

    // The least cost of `ranks` (ascending) within `depth` guesses when it
    // is below `limit`, else some value at or above `limit` (unbounded_cost
    // or more: no strategy finds every secret within `depth`). `history`
    // holds the guesses (code indexes) that led here.
    int64_t cost(std::span<const int32_t> ranks, std::vector<int32_t>& history, int64_t limit,
                 int32_t depth = no_depth_limit);

    // The first guess in the search's order (at this history) that reaches
    // the least cost, searching the set if its cost is not known; -1 when
    // the search was stopped or no strategy fits within `depth`.
    int32_t best_guess(std::span<const int32_t> ranks, std::vector<int32_t>& history, int32_t depth = no_depth_limit);

    // The guesses worth trying at a position, each class in the search's
    // order; those whose bound reaches `keep_below` are left out.
    void options(std::span<const int32_t> ranks, std::span<const int32_t> history, std::vector<GuessOption>& candidates,
                 std::vector<GuessOption>& others, int32_t& separating, int32_t depth = no_depth_limit,
                 int64_t keep_below = unbounded_cost);

    // The total of guess `option` at this position within `depth` when it is
    // below `best`, else some value at or above `best`.
    int64_t total_of(std::span<const int32_t> ranks, const GuessOption& option, std::vector<int32_t>& history,
                     int64_t best, int32_t depth);

    // The parts of `ranks` under guess `rank`, all-hits part left out, largest first.
    std::vector<std::vector<int32_t>> parts(std::span<const int32_t> ranks, int32_t rank) const;

    // The plain bound of `count` secrets within `depth` guesses (B = answers - 1).
    int64_t lower_bound(int64_t count, int32_t depth = no_depth_limit) const;
    // The stronger bound of these secrets, from the colour mixes they hold.
    int64_t part_floor(std::span<const int32_t> ranks, int32_t depth) const;
    // The strongest bound known without searching: the memory's, the colour
    // mixes', and for a large set the best split any one guess gives it
    // (each part at its plain bound), which is then remembered. `history`
    // leads to these secrets (for the renamings that keep it in place).
    int64_t known_floor(std::span<const int32_t> ranks, std::span<const int32_t> history, int32_t depth,
                        bool look_ahead = true);
    // The least total of any guess that is not a candidate: it finds no
    // secret itself, so every secret needs one more guess than its part does.
    int64_t non_candidate_floor(int64_t count, int32_t depth) const;
    // Sets of at least `size` codes get the look-ahead bound (for tests and benchmarks).
    void set_lookahead_size(int64_t size) { lookahead_size_ = size; }

    // From now on, whenever `epoch` has changed since the last time, hands
    // `deliver` what this search has proven (from its own thread, between
    // positions): snapshots for a state file while the search runs.
    void watch_checkpoints(const std::atomic<int64_t>* epoch, std::function<void(const SolvedSets&)> deliver) {
        epoch_ = epoch;
        deliver_ = std::move(deliver);
    }

    int64_t nodes() const { return nodes_; }
    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }
    SolvedSets& solved() { return solved_; }

    // A table proven before, read beside this search's own (null: none). It
    // is only read, so several searches on other threads may share one.
    void share(const SolvedSets* proven) { shared_ = proven; }
    // What is known of a set: this search's own entry and the shared one's.
    SolvedSet known(const SetKey& key) const {
        SolvedSet found;
        if (const auto it = solved_.find(key); it != solved_.end()) found = it->second;
        if (shared_ == nullptr || found.exact >= 0) return found;
        if (const auto it = shared_->find(key); it != shared_->end()) {
            if (it->second.exact >= 0) return it->second;
            found.lower = std::max(found.lower, it->second.lower);
        }
        return found;
    }

private:
    int64_t search(std::span<const int32_t> ranks, std::vector<int32_t>& history, int64_t limit, int32_t depth);
    int64_t spread_bound(int64_t count, int64_t branches, int32_t depth) const;
    // The least partition bound over every guess (one guess looked ahead),
    // or `known` once some guess does no better.
    int64_t lookahead_floor(std::span<const int32_t> ranks, std::span<const int32_t> history, int32_t depth,
                            int64_t known);
    // The plain partition bound of guess `rank` against the loaded records.
    int64_t rate(int32_t rank, int32_t count, const std::vector<int64_t>& floors);
    // options() in its steps: the records and renamings of a position, then
    // each class of guesses rated (unsorted) against them.
    void load_position(std::span<const int32_t> ranks, std::span<const int32_t> history);
    void rate_candidates(std::span<const int32_t> ranks, std::vector<GuessOption>& candidates, int32_t& separating,
                         int32_t depth, int64_t keep_below);
    void rate_others(std::span<const int32_t> ranks, std::vector<GuessOption>& others, int32_t depth,
                     int64_t keep_below);
    // lower_bound of every count up to the game's codes, at one depth.
    const std::vector<int64_t>& plain_floors(int32_t depth);

    const GameCodes& game_;
    std::atomic<bool>* stop_;
    int64_t node_limit_;
    int64_t nodes_ = 0;
    int32_t branches_;
    KernelScratch scratch_{};  // zeroed: the kernels' part sizes must start at zero
    HistorySymmetry symmetry_;
    std::vector<uint8_t> records_;
    std::vector<uint8_t> is_candidate_;
    SolvedSets solved_;
    const SolvedSets* shared_ = nullptr;
    const std::atomic<int64_t>* epoch_ = nullptr;
    int64_t seen_epoch_ = 0;
    std::function<void(const SolvedSets&)> deliver_;
    std::vector<std::vector<int64_t>> plain_floors_;  // by depth; the last for no_depth_limit
    std::vector<int32_t> bucket_starts_;
    std::vector<GuessOption> sorted_;
    int64_t lookahead_size_;
    int64_t left_out_floor_ = unbounded_cost;  // the least bound the rating left out
};

}  // namespace vorel::strategy_library::detail
