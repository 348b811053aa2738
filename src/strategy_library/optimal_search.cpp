/*
 * Finds the least total of guesses for a set of codes, and a guess that reaches it, by branch and
 * bound. cost() answers from bounds and solved sets where it can, else calls search(), which rates
 * guesses and hands them to total_of(); that splits the set and returns to cost() for the parts. A
 * result below the caller's limit is exact; one at or above it tells the caller to give up on that
 * limit. The levels of the recursion share the loaded records, symmetry and rating buffers, so a
 * level that has recursed must load its position again before rating more guesses.
 */
#include "strategy_library/optimal_search.h"

#include <algorithm>
#include <utility>

#include "engine/state_capacities.h"
#include "evaluation/partition_evaluation.h"
#include "strategy_library/heuristic_choice.h"

namespace vorel::strategy_library::detail {
namespace {

// Two values below unbounded_cost, a quarter of the int64_t range, add up without overflow. A sum
// may still end above unbounded_cost, so tests for "no strategy" use >=, not ==.
int64_t capped_sum(int64_t a, int64_t b) { return a >= unbounded_cost || b >= unbounded_cost ? unbounded_cost : a + b; }

// Depths past this share the uncapped table: no game needs that many guesses.
constexpr int32_t deepest_table = 64;

// Sets of at least this many codes get the one-guess look-ahead bound
// before they are searched: on a 480-code part of the 5,040-code game, 4 to
// 12 took the same time, 16 a tenth more, and each step down fewer nodes.
constexpr int64_t default_lookahead_size = 8;

// Sorts by bound, then rank, for options listed by ascending rank: a
// counting sort by bound keeps that order within each bound.
void sort_options(std::vector<GuessOption>& options, std::vector<int32_t>& starts, std::vector<GuessOption>& sorted) {
    if (options.size() < 2) return;
    int64_t low = options[0].bound, high = low;
    for (const GuessOption& o : options) {
        low = std::min(low, o.bound);
        high = std::max(high, o.bound);
    }
    const int64_t range = high - low + 1;
    // Widely spread bounds would make the counting table much larger than the list, so these go to
    // a comparison sort; its explicit tie-break on rank gives the same order as the stable
    // counting sort.
    if (range > 4 * static_cast<int64_t>(options.size()) + 64) {
        std::sort(options.begin(), options.end(), [](const GuessOption& x, const GuessOption& y) {
            return x.bound != y.bound ? x.bound < y.bound : x.rank < y.rank;
        });
        return;
    }
    // starts[b] becomes the number of options with a bound below low + b, which is the next free
    // slot of that bound. Bounds 7, 5, 7 give low 5 and starts 0, 1, 1, 3: the 5 goes to slot 0,
    // the two 7s to slots 1 and 2 in the order they were listed.
    starts.assign(static_cast<size_t>(range) + 1, 0);
    for (const GuessOption& o : options) ++starts[static_cast<size_t>(o.bound - low) + 1];
    for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    sorted.resize(options.size());
    for (const GuessOption& o : options) sorted[static_cast<size_t>(starts[static_cast<size_t>(o.bound - low)]++)] = o;
    options.swap(sorted);
}

}  // namespace

// The mix depends on the order of the ranks, so a set must be passed in the same order each time,
// ascending, to meet its own entry again.
SetKey key_of(std::span<const int32_t> ranks, int32_t depth) {
    // Two independent 64-bit mixes of the contents; a false match needs both to collide.
    SetKey key{0x243F6A8885A308D3ull ^ ranks.size(), 0x13198A2E03707344ull};
    for (const int32_t r : ranks) {
        const uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(r));
        key.a = (key.a ^ v) * 0x100000001B3ull;
        key.a ^= key.a >> 29;
        key.b = (key.b + v + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
        key.b ^= key.b >> 31;
    }
    // Costs under a cap differ from uncapped ones, so the depth becomes part of the key; the
    // uncapped key is the contents' mix alone.
    if (depth < no_depth_limit) {
        const uint64_t d = static_cast<uint64_t>(depth) + 1;
        key.a = (key.a ^ d) * 0xD6E8FEB86659FD93ull;
        key.b = (key.b + d * 0xA0761D6478BD642Full) * 0xE7037ED1A0B428DBull;
    }
    return key;
}

OptimalSearch::OptimalSearch(const GameCodes& game, std::atomic<bool>* stop, int64_t node_limit)
    : game_(game),
      stop_(stop),
      node_limit_(node_limit),
      branches_(game.answer_count() - 1),
      lookahead_size_(default_lookahead_size) {}

// One secret found with the first guess, at most B with the second, B^2
// with the third, and so on; unbounded_cost when `depth` levels hold fewer.
int64_t OptimalSearch::spread_bound(int64_t count, int64_t branches, int32_t depth) const {
    // With 10 secrets, 4 branches and 3 levels: 1 secret at level 1, 4 at level 2 and the last 5
    // at level 3 give 1 + 8 + 15 = 24. With a depth of 2, five secrets are left over and the
    // result is unbounded_cost. No secrets cost 0.
    int64_t total = 0, level_capacity = 1;
    for (int64_t level = 1; count > 0; ++level) {
        if (level > depth) return unbounded_cost;
        const int64_t here = count < level_capacity ? count : level_capacity;
        total += level * here;
        count -= here;
        // Tested by division before multiplying, so the capacity stays at unbounded_cost instead
        // of overflowing.
        level_capacity = level_capacity > unbounded_cost / branches ? unbounded_cost : level_capacity * branches;
    }
    return total;
}

int64_t OptimalSearch::lower_bound(int64_t count, int32_t depth) const { return spread_bound(count, branches_, depth); }

// Each depth's table is filled on first use and kept. The reference lasts only until a call for a
// deeper slot grows the outer vector, so fetch it again rather than keep it. `depth` is used as an
// index and must not be negative.
const std::vector<int64_t>& OptimalSearch::plain_floors(int32_t depth) {
    const size_t slot = static_cast<size_t>(std::min(depth, deepest_table + 1));
    if (plain_floors_.size() <= slot) plain_floors_.resize(slot + 1);
    std::vector<int64_t>& table = plain_floors_[slot];
    if (table.empty()) {
        const int32_t at = depth > deepest_table ? no_depth_limit : depth;
        table.resize(game_.codes().size() + 1);
        for (size_t count = 0; count < table.size(); ++count)
            table[count] = lower_bound(static_cast<int64_t>(count), at);
    }
    return table;
}

int64_t OptimalSearch::part_floor(std::span<const int32_t> ranks, int32_t depth) const {
    const int32_t n = game_.positions(), q = game_.colours();
    // Every guess gets one total of hits against all codes of one colour
    // mix, so at most n + 1 answers from each mix.
    const int64_t mixes_that_matter = (branches_ + n) / (n + 1);
    // One word pair per distinct colour mix, four bits for each colour's count and 16 colours to a
    // word. Collecting stops once the mixes allow branches_ answers anyway: with 4 positions and
    // 13 branches, three mixes already allow 15, while a single mix lowers the branches to 5.
    std::vector<std::pair<uint64_t, uint64_t>> mixes;
    for (const int32_t r : ranks) {
        const uint8_t* counts = game_.record(r) + n;
        std::pair<uint64_t, uint64_t> mix{0, 0};
        for (int32_t c = 0; c < q; ++c) {
            uint64_t& word = c < 16 ? mix.first : mix.second;
            word |= static_cast<uint64_t>(counts[c] >> 4) << (4 * (c % 16));
        }
        if (std::find(mixes.begin(), mixes.end(), mix) == mixes.end()) {
            mixes.push_back(mix);
            if (static_cast<int64_t>(mixes.size()) >= mixes_that_matter) break;
        }
    }
    const int64_t branches = std::min<int64_t>(branches_, static_cast<int64_t>(mixes.size()) * (n + 1));
    return spread_bound(static_cast<int64_t>(ranks.size()), branches, depth);
}

std::vector<std::vector<int32_t>> OptimalSearch::parts(std::span<const int32_t> ranks, int32_t rank) const {
    const int32_t n = game_.positions();
    // Ranks keep their input order inside a cell, so ascending input gives ascending parts, as the
    // keys in the solved table need.
    std::vector<std::vector<int32_t>> by_cell(static_cast<size_t>(partition_side * partition_side));
    for (const int32_t r : ranks) {
        const int32_t cell = game_.cell(rank, r);
        // 17 * n is 16 * n + n, row n and column n of a table of side 16: the all-hits cell that
        // rate() also leaves out. That secret is found by the guess itself and needs nothing more.
        if (cell != 17 * n) by_cell[static_cast<size_t>(cell)].push_back(r);
    }
    std::vector<std::vector<int32_t>> result;
    for (auto& part : by_cell)
        if (!part.empty()) result.push_back(std::move(part));
    // Stable, so parts of equal size stay in cell order and the search meets them in the same
    // order on every run.
    std::stable_sort(result.begin(), result.end(), [](const auto& x, const auto& y) { return x.size() > y.size(); });
    return result;
}

// Adds one guess per secret to the floor of each part that is left. For 3 codes, a candidate that
// separates them gives 3 + 1 + 1 = 5, a separating guess from outside the set 3 + 1 + 1 + 1 = 6.
// records_ must hold exactly the `count` codes being rated, and `floors` must be for one guess
// less than the position has.
int64_t OptimalSearch::rate(int32_t rank, int32_t count, const std::vector<int64_t>& floors) {
    const int32_t n = game_.positions();
    alignas(16) int32_t partition[partition_side * partition_side];
    GuessPattern pattern;
    pattern_from_record(game_.record(rank), n, game_.record_bytes(), pattern);
    evaluate_guess(pattern, records_.data(), count, count, partition, scratch_);
    int64_t bound = count;
    for (int32_t r = 0; r <= n; ++r)
        for (int32_t e = 0; e <= r; ++e) {
            const int32_t s = partition[partition_side * r + e];
            if (s != 0 && !(r == n && e == n)) bound = capped_sum(bound, floors[static_cast<size_t>(s)]);
        }
    return bound;
}

// Must run before rate_candidates() or rate_others(), and again after any recursion, which
// overwrites all three members. Resetting left_out_floor_ loses the previous value, so a caller
// that needs it copies it first.
void OptimalSearch::load_position(std::span<const int32_t> ranks, std::span<const int32_t> history) {
    load_records(game_, ranks, records_);
    symmetry_.build(game_, history, game_.held_colours(ranks));
    left_out_floor_ = unbounded_cost;
}

void OptimalSearch::rate_candidates(std::span<const int32_t> ranks, std::vector<GuessOption>& candidates,
                                    int32_t& separating, int32_t depth, int64_t keep_below) {
    const int32_t count = static_cast<int32_t>(ranks.size());
    // The parts have one guess less than this position; the uncapped marker is passed on as it is,
    // so that it still selects the uncapped table.
    const std::vector<int64_t>& floors = plain_floors(depth >= no_depth_limit ? no_depth_limit : depth - 1);
    separating = -1;
    candidates.clear();
    for (const int32_t rank : ranks) {
        if (!symmetry_.canonical(game_.record(rank))) continue;
        const int64_t bound = rate(rank, count, floors);
        // A candidate that tells every other apart reaches the least cost any
        // set of this size can have: 2m - 1.
        if (bound == 2 * static_cast<int64_t>(count) - 1) {
            separating = rank;
            return;
        }
        // A guess left out still counts in left_out_floor_: search() needs the least bound of all
        // guesses to record a valid lower bound when nothing beats the limit.
        if (bound < keep_below)
            candidates.push_back({rank, bound});
        else
            left_out_floor_ = std::min(left_out_floor_, bound);
    }
}

void OptimalSearch::rate_others(std::span<const int32_t> ranks, std::vector<GuessOption>& others, int32_t depth,
                                int64_t keep_below) {
    const int32_t count = static_cast<int32_t>(ranks.size());
    const std::vector<int64_t>& floors = plain_floors(depth >= no_depth_limit ? no_depth_limit : depth - 1);
    others.clear();
    // The marks are all zero between calls. Only the entries of this set are set and later
    // cleared, which spares wiping a table as long as the game's code list for each position.
    is_candidate_.resize(game_.codes().size(), 0);
    for (const int32_t rank : ranks) is_candidate_[static_cast<size_t>(rank)] = 1;
    const int32_t all = static_cast<int32_t>(game_.codes().size());
    for (int32_t rank = 0; rank < all; ++rank)
        if (!is_candidate_[static_cast<size_t>(rank)] && symmetry_.canonical(game_.record(rank))) {
            const int64_t bound = rate(rank, count, floors);
            if (bound < keep_below)
                others.push_back({rank, bound});
            else
                left_out_floor_ = std::min(left_out_floor_, bound);
        }
    for (const int32_t rank : ranks) is_candidate_[static_cast<size_t>(rank)] = 0;
}

void OptimalSearch::options(std::span<const int32_t> ranks, std::span<const int32_t> history,
                            std::vector<GuessOption>& candidates, std::vector<GuessOption>& others, int32_t& separating,
                            int32_t depth, int64_t keep_below) {
    load_position(ranks, history);
    others.clear();
    rate_candidates(ranks, candidates, separating, depth, keep_below);
    if (separating >= 0) return;
    rate_others(ranks, others, depth, keep_below);
    sort_options(candidates, bucket_starts_, sorted_);
    sort_options(others, bucket_starts_, sorted_);
}

int64_t OptimalSearch::non_candidate_floor(int64_t count, int32_t depth) const {
    // Its parts hold one secret found at their first guess each (at most B
    // of them), B^2 at their second, and so on.
    if (depth < 2) return unbounded_cost;
    // Five secrets and 4 branches: 5 for this guess, 4 secrets at the parts' first guess and 1 at
    // their second, 5 + 4 + 2 = 11, against 9 when a candidate may be guessed.
    int64_t total = count, level_capacity = branches_;
    for (int64_t level = 1; count > 0; ++level) {
        if (level > depth - 1) return unbounded_cost;
        const int64_t here = count < level_capacity ? count : level_capacity;
        total += level * here;
        count -= here;
        level_capacity = level_capacity > unbounded_cost / branches_ ? unbounded_cost : level_capacity * branches_;
    }
    return total;
}

// Every strategy starts with some guess, so the least partition bound over all guesses is a lower
// bound for the set. It overwrites the loaded records and symmetry.
int64_t OptimalSearch::lookahead_floor(std::span<const int32_t> ranks, std::span<const int32_t> history, int32_t depth,
                                       int64_t known) {
    const int32_t count = static_cast<int32_t>(ranks.size());
    const int32_t below = depth >= no_depth_limit ? no_depth_limit : depth - 1;
    load_records(game_, ranks, records_);
    symmetry_.build(game_, history, game_.held_colours(ranks));
    const std::vector<int64_t>& floors = plain_floors(below);
    int64_t best = unbounded_cost;
    is_candidate_.resize(game_.codes().size(), 0);
    for (const int32_t rank : ranks) is_candidate_[static_cast<size_t>(rank)] = 1;
    // Once one guess does no better than what is known, nothing is gained.
    const auto try_guess = [&](int32_t rank) {
        // A guess at or below `known` settles the answer, since the larger of the two is returned;
        // stopping there saves rating the rest. Candidates go first because finding a secret
        // themselves tends to give them low bounds.
        if (symmetry_.canonical(game_.record(rank))) best = std::min(best, rate(rank, count, floors));
        return best <= known;
    };
    bool done = false;
    for (const int32_t rank : ranks)
        if ((done = try_guess(rank))) break;
    const int32_t all = static_cast<int32_t>(game_.codes().size());
    for (int32_t rank = 0; rank < all && !done; ++rank)
        if (!is_candidate_[static_cast<size_t>(rank)]) done = try_guess(rank);
    for (const int32_t rank : ranks) is_candidate_[static_cast<size_t>(rank)] = 0;
    return std::max(best, known);
}

int64_t OptimalSearch::known_floor(std::span<const int32_t> ranks, std::span<const int32_t> history, int32_t depth,
                                   bool look_ahead) {
    const int64_t floor = part_floor(ranks, depth);
    const SetKey key = key_of(ranks, depth);
    // An entry of this search, even a mere lower bound, ends the lookup here, so the look-ahead
    // below is not repeated for a set already looked ahead or refuted.
    if (const auto it = solved_.find(key); it != solved_.end())
        return it->second.exact >= 0 ? it->second.exact : std::max(floor, it->second.lower);
    if (const SolvedSet found = known(key); found.exact >= 0) return found.exact;
    if (!look_ahead || static_cast<int64_t>(ranks.size()) < lookahead_size_ || floor >= unbounded_cost) return floor;
    const int64_t ahead = lookahead_floor(ranks, history, depth, floor);
    solved_[key].lower = ahead;
    return ahead;
}

// Settles what needs no new node: tiny sets, sets whose floor reaches the limit and sets already
// known. `ranks` must not be empty; parts() drops empty parts and best_guess() returns before
// calling.
int64_t OptimalSearch::cost(std::span<const int32_t> ranks, std::vector<int32_t>& history, int64_t limit,
                            int32_t depth) {
    const int64_t count = static_cast<int64_t>(ranks.size());
    if (count == 1) return 1;
    // One of the two is guessed first and the other second, 1 + 2 = 3, which takes two guesses.
    if (count == 2) return depth >= 2 ? 3 : unbounded_cost;
    const int64_t floor = part_floor(ranks, depth);
    // The second test: no strategy fits, whatever limit the caller's sums reached.
    if (floor >= limit || floor >= unbounded_cost) return floor;
    const SolvedSet found = known(key_of(ranks, depth));
    if (found.exact >= 0) return found.exact;
    if (found.lower >= limit) return found.lower;
    return search(ranks, history, limit, depth);
}

int64_t OptimalSearch::total_of(std::span<const int32_t> ranks, const GuessOption& option,
                                std::vector<int32_t>& history, int64_t best, int32_t depth) {
    const int32_t below = depth >= no_depth_limit ? no_depth_limit : depth - 1;
    const std::vector<std::vector<int32_t>> split = parts(ranks, option.rank);
    history.push_back(game_.codes()[static_cast<size_t>(option.rank)]);
    // Every part's own bound first: a guess whose parts are all bound to
    // cost much is dropped before any of them is searched.
    std::vector<int64_t> floors(split.size());
    // `total` is the set's size plus the best bound so far of each part; the later passes swap a
    // bound for a stronger one or for the real cost. Every pass ends once `total` reaches `best`,
    // so a result below `best` has all parts at their exact cost.
    int64_t total = static_cast<int64_t>(ranks.size());
    for (size_t i = 0; i < split.size() && total < best; ++i) {
        // Sets of one or two get their exact cost at once, which is why the later passes skip
        // them.
        floors[i] = split[i].size() <= 2 ? cost(split[i], history, unbounded_cost, below)
                                         : known_floor(split[i], history, below, false);
        total = capped_sum(total, floors[i]);
    }
    // Then the large parts' look-ahead, each a pass over every guess, while
    // the guess still stands.
    for (size_t i = 0; i < split.size() && total < best; ++i) {
        if (split[i].size() <= 2) continue;
        const int64_t ahead = known_floor(split[i], history, below, true);
        total = capped_sum(total - floors[i], ahead);
        floors[i] = ahead;
    }
    for (size_t i = 0; i < split.size() && total < best; ++i) {
        if (split[i].size() <= 2) continue;
        // The part may cost only what the other parts leave. With 10 codes, floors 5 and 9 and
        // best 26, the total is 24 and the first part is searched below 26 - 19 = 7: a cost of 6
        // gives 25, a cost of 7 drops the guess.
        const int64_t part = cost(split[i], history, best - (total - floors[i]), below);
        total = capped_sum(total - floors[i], part);
    }
    history.pop_back();
    return total;
}

int64_t OptimalSearch::search(std::span<const int32_t> ranks, std::vector<int32_t>& history, int64_t limit,
                              int32_t depth) {
    // The limit returned here proves nothing. The flag tells the callers up the stack to discard
    // it, and ends other searches that share the flag.
    if (stopped() || (node_limit_ > 0 && nodes_ >= node_limit_)) {
        if (stop_ != nullptr) stop_->store(true, std::memory_order_relaxed);
        return limit;
    }
    ++nodes_;
    // Delivered on this search's own thread, so solved_ does not change while it is read. Several
    // epoch changes between two nodes lead to one delivery.
    if (epoch_ != nullptr && epoch_->load(std::memory_order_acquire) != seen_epoch_) {
        seen_epoch_ = epoch_->load(std::memory_order_acquire);
        deliver_(solved_);
    }
    const int64_t count = static_cast<int64_t>(ranks.size());
    const SetKey key = key_of(ranks, depth);
    // Local to each level, as the recursion below would overwrite shared lists while they are
    // being walked.
    std::vector<GuessOption> candidates, others;
    int32_t separating = -1;
    load_position(ranks, history);
    rate_candidates(ranks, candidates, separating, depth, limit);
    if (separating >= 0) {
        solved_[key].exact = 2 * count - 1;
        return 2 * count - 1;
    }
    sort_options(candidates, bucket_starts_, sorted_);
    int64_t best = limit;
    bool found = false;
    // When no guess gets below the limit: the least that any guess was shown to need.
    int64_t lower = left_out_floor_;
    const auto try_all = [&](const std::vector<GuessOption>& group) {
        for (const GuessOption& option : group) {
            // The group is sorted by bound, so no later option can beat `best` either, and this
            // bound stands for all of them in `lower`.
            if (option.bound >= best) {
                lower = std::min(lower, option.bound);
                return true;
            }
            const int64_t total = total_of(ranks, option, history, best, depth);
            // Checked before the total is used: a stopped search below returns its limit as if it
            // were a cost.
            if (stopped()) return false;
            if (total < best) {
                best = total;
                found = true;
            }
            lower = std::min(lower, total);
        }
        return true;
    };
    if (!try_all(candidates)) return limit;
    // The others are rated only when one of them could still do better than
    // the candidates: the search's order tries every candidate first anyway.
    const int64_t others_floor = non_candidate_floor(count, depth);
    // With at least as many branches as secrets this floor is 2m, so a candidate total of 2m
    // already makes rating the other guesses needless.
    if (best > others_floor) {
        load_position(ranks, history);
        rate_others(ranks, others, depth, best);
        lower = std::min(lower, left_out_floor_);
        sort_options(others, bucket_starts_, sorted_);
        if (!try_all(others)) return limit;
    } else {
        lower = std::min(lower, others_floor);
    }
    SolvedSet& entry = solved_[key];
    // A total below the limit is exact, since every guess was tried or bounded at or above it.
    // Otherwise `lower` is at least the limit, as cost() promises, and storing it ends later calls
    // with a limit up to that value without a search.
    if (found) {
        entry.exact = best;
        return best;
    }
    entry.lower = std::max(entry.lower, lower);
    return entry.lower;
}

int32_t OptimalSearch::best_guess(std::span<const int32_t> ranks, std::vector<int32_t>& history, int32_t depth) {
    if (ranks.empty()) return -1;
    if (ranks.size() == 1) return ranks[0];
    if (ranks.size() == 2) return depth >= 2 ? ranks[0] : -1;
    const int64_t least = cost(ranks, history, unbounded_cost, depth);
    if (least >= unbounded_cost || stopped()) return -1;
    // The search keeps the first guess in its order that reaches the least
    // cost; asking again at this history, not at the one where the set was
    // first solved, makes the choice independent of what was met before.
    std::vector<GuessOption> candidates, others;
    int32_t separating = -1;
    // least + 1 keeps the guesses whose bound is at most `least`, and as total_of()'s ceiling it
    // lets a total equal to `least` come back exact while worse guesses are cut off early.
    options(ranks, history, candidates, others, separating, depth, least + 1);
    if (separating >= 0) return separating;
    for (const std::vector<GuessOption>* group : {&candidates, &others})
        for (const GuessOption& option : *group) {
            if (option.bound > least) break;
            if (total_of(ranks, option, history, least + 1, depth) == least) return option.rank;
            if (stopped()) return -1;
        }
    return -1;
}

}  // namespace vorel::strategy_library::detail
