#include "strategy_library/heuristic_choice.h"

#include <algorithm>
#include <cstring>

#include "evaluation/partition_evaluation.h"
#include "simd/byte_lanes.h"
#include "simd/vector_paths.h"
#include "simd/wide_byte_lanes_avx2.h"

namespace vorel::strategy_library::detail {

void load_records(const GameCodes& game, std::span<const int32_t> ranks, std::vector<uint8_t>& records) {
    const size_t bytes = static_cast<size_t>(game.record_bytes());
    records.resize(ranks.size() * bytes + record_padding);
    uint8_t* out = records.data();
    for (const int32_t rank : ranks) {
        std::memcpy(out, game.record(rank), bytes);
        out += bytes;
    }
    std::memset(out, 0, record_padding);
}

namespace {

// The search over one class of guesses (candidates or the others), with the
// bounds that end it early.
class ClassScan {
public:
    ClassScan(const GameCodes& game, const PartWeights& weights, Strategy strategy, int32_t count, NodeScratch& scratch,
              HeuristicChoice& best)
        : game_(game), weights_(weights), strategy_(strategy), count_(count), scratch_(scratch), best_(best) {
        for (int32_t size = 0; size <= count && size <= largest_block_set; ++size) {
            // A part grows at most to the whole set.
            if (size < count)
                step_[size] = part_badness(strategy, size + 1, weights) - part_badness(strategy, size, weights);
            four_way_[size] = least_badness(strategy, size, 4, weights);
#if defined(VOREL_HAVE_AVX2)
            nine_way_[size] = least_badness(strategy, size, 9, weights);
#endif
        }
    }

    // Rates the guess of `rank`; returns true when it reached `least`, the
    // best its class can do, so that no later guess of the class can win.
    bool rate(int32_t rank, bool candidate, int64_t least, bool known_canonical = false) {
        if (!known_canonical && !scratch_.symmetry.canonical(game_.record(rank))) return false;
        GuessPattern pattern;
        pattern_from_record(game_.record(rank), game_.positions(), game_.record_bytes(), pattern);
        // The bound moves only with the best, so it is worked out again only then.
        if (reject_for_ != best_.badness || best_.rank < 0) {
            reject_above_ = best_.rank < 0 ? count_ : largest_part_below(strategy_, count_, best_.badness, weights_);
            reject_for_ = best_.rank < 0 ? INT64_MIN : best_.badness;
        }
        const PartitionOutcome outcome = evaluate_guess(pattern, scratch_.records.data(), count_, reject_above_,
                                                        scratch_.partition, scratch_.evaluation);
        ++best_.evaluated;
        if (outcome.rejected) return false;
        const int64_t badness = strategy_ == Strategy::most_parts
                                    ? -outcome.parts
                                    : partition_badness(strategy_, scratch_.partition, game_.positions(), weights_);
        if (best_.rank >= 0 && badness >= best_.badness) return false;
        best_.rank = rank;
        best_.badness = badness;
        best_.candidate = candidate;
        return badness <= least;
    }

    // The canonical codes base + x (bit x of `mask`) of one block of
    // consecutive indexes, which share the colours at positions 1 .. n-1,
    // less the candidates. Large sets go to the kernel guess by guess; small
    // sets are rated together (rate_small). Returns true as rate does.
    bool rate_block(int32_t base, uint32_t mask, const std::vector<uint8_t>& is_candidate, int64_t least) {
        int32_t members[20];
        const int32_t member_count = block_members(base, mask, is_candidate, members);
        if (member_count == 0) return false;
        if (count_ > block_limit(strategy_, game_.positions())) {
            for (int32_t m = 0; m < member_count; ++m)
                if (rate(members[m], false, least, true)) return true;
            return false;
        }
        return rate_small(members, member_count, least);
    }

    // The ranks of the block's codes that are no candidates, and their
    // colours at position 0 in member_colours_.
    int32_t block_members(int32_t base, uint32_t mask, const std::vector<uint8_t>& is_candidate, int32_t* members) {
        int32_t member_count = 0;
        for (; mask != 0; mask &= mask - 1) {
            const int32_t x = __builtin_ctz(mask);
            const int32_t rank = game_.rank_of(base + x);
            if (is_candidate[static_cast<size_t>(rank)]) continue;
            member_colours_[member_count] = static_cast<uint8_t>(x);
            members[member_count++] = rank;
        }
        return member_count;
    }

    // The block's members against a small set, without the kernel, on the
    // candidates in columns (load_columns), 16 candidates per vector: each
    // candidate's answer to the block's positions 1 .. n-1 (its base cell) is
    // worked out once, and position 0 adds one exact hit where the candidate
    // holds the same colour there, and one total hit where the candidate
    // holds that colour more often than positions 1 .. n-1 do.
    bool rate_small(const int32_t* members, int32_t member_count, int64_t least) {
        const int32_t n = game_.positions(), q = game_.colours();
        const uint8_t* head = game_.record(members[0]);
        uint8_t rest_counts[20];
        for (int32_t c = 0; c < q; ++c) rest_counts[c] = static_cast<uint8_t>(head[n + c] / 16 * unit_);
        rest_counts[head[0]] = static_cast<uint8_t>(rest_counts[head[0]] - unit_);
#if defined(VOREL_HAVE_AVX2)
        if (steps_by_table_) return rate_one_vector(members, member_count, head, rest_counts, least);
        if (wide_) {
            switch (words_) {
                case 1: return rate_small_wide<1>(members, member_count, head, rest_counts, least);
                case 2: return rate_small_wide<2>(members, member_count, head, rest_counts, least);
                case 3: return rate_small_wide<3>(members, member_count, head, rest_counts, least);
                case 4: return rate_small_wide<4>(members, member_count, head, rest_counts, least);
                case 5: return rate_small_wide<5>(members, member_count, head, rest_counts, least);
                case 6: return rate_small_wide<6>(members, member_count, head, rest_counts, least);
                case 7: return rate_small_wide<7>(members, member_count, head, rest_counts, least);
                case 8: return rate_small_wide<8>(members, member_count, head, rest_counts, least);
                default: return rate_small_wide<0>(members, member_count, head, rest_counts, least);
            }
        }
#endif
        // Only the vectors in use are cleared: the whole array took a
        // string store that cost more than the rest of a small set's rating.
        Lanes base[small_block_set / 16];
        for (int32_t h = 0; h < halves_; ++h) {
            base[h] = Lanes{};
            for (int32_t p = 1; p < n; ++p) base[h] += ones_where_equal(columns_[p][h], splat(head[p]));
            // Only the colours at positions 1 .. n-1 add total hits to the base.
            for (int32_t c = 0; c < q; ++c)
                if (rest_counts[c] != 0) {
                    const Lanes counts = columns_[n + c][h];
                    const Lanes rest = splat(rest_counts[c]);
                    base[h] += lane_min(counts, rest);
                }
        }
        if (block_cannot_win(base)) return false;
        for (int32_t m = 0; m < member_count; ++m) {
            const int32_t x = member_colours_[m];
            Lanes cells[small_block_set / 16];
            for (int32_t h = 0; h < halves_; ++h)
                cells[h] = (base[h] + ones_where_equal(columns_[0][h], splat(x)) +
                            where_greater(columns_[n + x][h], splat(rest_counts[x]), splat(unit_))) |
                           padding_[h];
            int64_t badness = 0;
            const bool given_up = add_up_parts(cells, badness);
            ++best_.evaluated;
            if (given_up) continue;
            best_.rank = members[m];
            best_.badness = badness;
            best_.candidate = false;
            if (badness <= least) return true;
        }
        return false;
    }

#if defined(VOREL_HAVE_AVX2)
    // Sets of more than 16 candidates on AVX2, 32 lanes per register: a
    // part's size is the population count of one comparison's lane mask,
    // and each answer loop ends once it has placed every candidate.
    template <int32_t kWords>
    VOREL_AVX2_POPCNT bool rate_small_wide(const int32_t* members, int32_t member_count, const uint8_t* head,
                                           const uint8_t* rest_counts, int64_t least) {
        using Wide = WideByteLanes;
        const int32_t n = game_.positions(), q = game_.colours();
        Wide base[kWords > 0 ? kWords : largest_block_set / 32];
        for (int32_t w = 0; w < words<kWords>(); ++w) {
            base[w] = Wide::splat(0);
            for (int32_t p = 1; p < n; ++p) base[w] = plus_one_where_equal(base[w], column(p, w), Wide::splat(head[p]));
            for (int32_t c = 0; c < q; ++c)
                if (rest_counts[c] != 0) base[w] = base[w] + lane_min(column(n + c, w), Wide::splat(rest_counts[c]));
        }
        return rate_members_wide<kWords>(base, members, member_count, rest_counts, least);
    }

    // The members of a block against its base cells.
    template <int32_t kWords>
    VOREL_AVX2_POPCNT bool rate_members_wide(const WideByteLanes* base, const int32_t* members, int32_t member_count,
                                             const uint8_t* rest_counts, int64_t least) {
        using Wide = WideByteLanes;
        const int32_t n = game_.positions();
        if (best_.rank >= 0 && wide_floor<kWords>(base) >= best_.badness) return false;
        for (int32_t m = 0; m < member_count; ++m) {
            const int32_t x = member_colours_[m];
            const Wide exact = Wide::splat(x), rest = Wide::splat(rest_counts[x]), total = Wide::splat(unit_);
            Wide cells[kWords > 0 ? kWords : largest_block_set / 32];
            for (int32_t w = 0; w < words<kWords>(); ++w)
                cells[w] =
                    plus_one_where_equal(base[w], column(0, w), exact) + where_greater(column(n + x, w), rest, total);
            ++best_.evaluated;
            const int64_t bound = best_.rank >= 0 ? best_.badness : INT64_MAX;
            const int64_t badness = strategy_ != Strategy::most_parts ? wide_badness<kWords>(cells, bound)
                                    : parts_by_bits_                  ? -wide_parts_by_bits<kWords>(cells)
                                                                      : -wide_parts<kWords>(cells);
            if (badness >= bound) continue;
            best_.rank = members[m];
            best_.badness = badness;
            best_.candidate = false;
            if (badness <= least) return true;
        }
        return false;
    }

    // At most 16 candidates on AVX2: a part of s candidates adds
    // step(0) + .. + step(s-1), each candidate the step of how many lanes
    // below it share its cell, looked up by byte shuffles; so one count of
    // the lanes below stands for the two of one_vector_cannot_win.
    VOREL_AVX2_POPCNT bool rate_one_vector(const int32_t* members, int32_t member_count, const uint8_t* head,
                                           const uint8_t* rest_counts, int64_t least) {
        const int32_t n = game_.positions(), q = game_.colours();
        Lanes base{};
        for (int32_t p = 1; p < n; ++p) base += ones_where_equal(columns_[p][0], splat(head[p]));
        for (int32_t c = 0; c < q; ++c)
            if (rest_counts[c] != 0) base += lane_min(columns_[n + c][0], splat(rest_counts[c]));
        return rate_members_one_vector(base, members, member_count, rest_counts, least);
    }

    VOREL_AVX2_POPCNT bool rate_members_one_vector(ByteLanes base, const int32_t* members, int32_t member_count,
                                                   const uint8_t* rest_counts, int64_t least) {
        const int32_t n = game_.positions();
        if (best_.rank >= 0) {
            const Lanes below = equal_lanes_below((base | padding_[0]) + splat(1));
            const int64_t floor = sum_of_steps(below | padding_[0], floor_steps_) - floor_step_bias_ * count_;
            if (floor >= best_.badness) return false;
        }
        const Lanes exact_column = columns_[0][0];
        for (int32_t m = 0; m < member_count; ++m) {
            const int32_t x = member_colours_[m];
            const Lanes cells = (base + ones_where_equal(exact_column, splat(x)) +
                                 where_greater(columns_[n + x][0], splat(rest_counts[x]), splat(unit_))) |
                                padding_[0];
            const Lanes below = equal_lanes_below(cells + splat(1));
            ++best_.evaluated;
            const int64_t badness = strategy_ == Strategy::most_parts
                                        ? -bits_set(equal_lane_mask(below, Lanes{}) & valid_[0])
                                        : sum_of_steps(below | padding_[0], badness_steps_);
            if (best_.rank >= 0 && badness >= best_.badness) continue;
            best_.rank = members[m];
            best_.badness = badness;
            best_.candidate = false;
            if (badness <= least) return true;
        }
        return false;
    }

    // Byte b of every step(k), k < 16, as tables for the shuffles; the
    // steps raised by `bias` so that none is negative. False when some step
    // does not fit 32 bits.
    static bool load_steps(const int64_t* sizes, int32_t largest, uint8_t (*tables)[16], int64_t& bias) {
        bias = 0;
        for (int32_t k = 0; k < largest; ++k) bias = std::max(bias, sizes[k] - sizes[k + 1]);
        for (int32_t k = 0; k < 16; ++k) {
            const int64_t step = k < largest ? sizes[k + 1] - sizes[k] + bias : 0;
            if (step < 0 || step > INT64_C(0xffffffff)) return false;
            for (int32_t b = 0; b < 4; ++b) tables[b][k] = static_cast<uint8_t>(step >> (8 * b));
        }
        return true;
    }

    // The blocks walked position by position (HistorySymmetry::walk_blocks):
    // each colour placed adds its hits to the cells of the positions above,
    // so that a block's base cells cost one step, and the codes with
    // positions 2 .. n-1 in place are given up together when even the most
    // even nine-way split of those cells cannot beat the best: positions 0
    // and 1 add 0, 1 or 2 exact hits and, apart from them, 0, 1 or 2 total
    // hits (an exact hit need not add a total one, when a position above
    // already took that colour's last hit).
    VOREL_AVX2_POPCNT bool enter(int32_t t, int32_t c) {
        using Wide = WideByteLanes;
        const Wide exact = Wide::splat(c), rest = Wide::splat(rest_[c]), total = Wide::splat(unit_);
        for (int32_t w = 0; w < words_; ++w)
            Wide{plus_one_where_equal(Wide::load(partial_[t + 1] + 32 * w), column(t, w), exact) +
                 where_greater(column(game_.positions() + c, w), rest, total)}
                .store(partial_[t] + 32 * w);
        rest_[c] = static_cast<uint8_t>(rest_[c] + unit_);
        return t != 2 || best_.rank < 0 || nine_way_floor(partial_[2]) < best_.badness;
    }

    void leave(int32_t, int32_t c) { rest_[c] = static_cast<uint8_t>(rest_[c] - unit_); }

    VOREL_AVX2_POPCNT bool visit(int32_t base, uint32_t mask) {
        int32_t members[20];
        const int32_t member_count = block_members(base, mask, *walk_is_candidate_, members);
        if (member_count == 0) return false;
        using Wide = WideByteLanes;
        if (steps_by_table_) {
            return rate_members_one_vector(low_lanes(Wide::load(partial_[1])), members, member_count, rest_,
                                           walk_least_);
        }
        Wide cells[largest_block_set / 32];
        for (int32_t w = 0; w < words_; ++w) cells[w] = Wide::load(partial_[1] + 32 * w);
        switch (words_) {
            case 1: return rate_members_wide<1>(cells, members, member_count, rest_, walk_least_);
            case 2: return rate_members_wide<2>(cells, members, member_count, rest_, walk_least_);
            case 3: return rate_members_wide<3>(cells, members, member_count, rest_, walk_least_);
            case 4: return rate_members_wide<4>(cells, members, member_count, rest_, walk_least_);
            default: return rate_members_wide<0>(cells, members, member_count, rest_, walk_least_);
        }
    }

    VOREL_AVX2_POPCNT int64_t nine_way_floor(const uint8_t* partial) const {
        int64_t floor = 0;
        for (int32_t k = 0, placed = 0; k < base_cell_count_ && placed < count_; ++k) {
            const WideByteLanes each = WideByteLanes::load(wide_base_cells_[k]);
            int32_t size = 0;
            for (int32_t w = 0; w < words_; ++w)
                size += bits_set(equal_lane_mask(WideByteLanes::load(partial + 32 * w), each) & valid_[w]);
            floor += nine_way_[size];
            placed += size;
        }
        return floor;
    }

    // Whether the blocks can be walked so: on AVX2, with only the free
    // colours left to rename, and at least three positions.
    bool can_walk_blocks() const {
        return (steps_by_table_ || wide_) && scratch_.symmetry.identity_only() && game_.positions() >= 3;
    }

    // Walks every canonical block; returns true as rate does.
    bool walk_blocks(const std::vector<uint8_t>& is_candidate, int64_t least) {
        walk_is_candidate_ = &is_candidate;
        walk_least_ = least;
        std::memset(rest_, 0, sizeof rest_);
        std::memset(partial_[game_.positions()], 0, static_cast<size_t>(32 * words_));
        return scratch_.symmetry.walk_blocks(game_, *this);
    }

    // kWords, or for 0 the words in use.
    template <int32_t kWords>
    int32_t words() const {
        return kWords > 0 ? kWords : words_;
    }

    VOREL_AVX2_POPCNT WideByteLanes column(int32_t b, int32_t w) const {
        return WideByteLanes::load(reinterpret_cast<const uint8_t*>(columns_[b]) + 32 * w);
    }

    // The candidates of `cells` that give `cell`.
    template <int32_t kWords>
    VOREL_AVX2_POPCNT int32_t part_size(const WideByteLanes* cells, const uint8_t* cell) const {
        const WideByteLanes each = WideByteLanes::load(cell);
        int32_t size = 0;
        for (int32_t w = 0; w < words<kWords>(); ++w) size += bits_set(equal_lane_mask(cells[w], each) & valid_[w]);
        return size;
    }

    // The bound of block_cannot_win, part by part of the base cells.
    template <int32_t kWords>
    VOREL_AVX2_POPCNT int64_t wide_floor(const WideByteLanes* base) const {
        int64_t floor = 0;
        for (int32_t k = 0, placed = 0; k < base_cell_count_ && placed < count_; ++k) {
            const int32_t size = part_size<kWords>(base, wide_base_cells_[k]);
            floor += four_way_[size];
            placed += size;
        }
        return floor;
    }

    template <int32_t kWords>
    VOREL_AVX2_POPCNT int32_t wide_parts(const WideByteLanes* cells) const {
        int32_t parts = 0;
        for (int32_t k = 0, placed = 0; k < answer_count_ && placed < count_; ++k) {
            const int32_t size = part_size<kWords>(cells, wide_answers_[k]);
            parts += size != 0;
            placed += size;
        }
        return parts;
    }

    // Every cell below 64 (unit_): a bit per answer, and the parts are the
    // bits that some candidate sets.
    template <int32_t kWords>
    VOREL_AVX2_POPCNT int32_t wide_parts_by_bits(const WideByteLanes* cells) const {
        WideByteLanes padded[kWords > 0 ? kWords : largest_block_set / 32];
        for (int32_t w = 0; w < words<kWords>(); ++w) padded[w] = cells[w] | WideByteLanes::load(wide_padding_[w]);
        return distinct_below_64(padded, words<kWords>());
    }

    // Stops at `bound` as badness_of does, four answers a round: the list
    // runs on in cells that no candidate gives, and an empty part weighs
    // nothing.
    template <int32_t kWords>
    VOREL_AVX2_POPCNT int64_t wide_badness(const WideByteLanes* cells, int64_t bound) const {
        int64_t badness = 0;
        for (int32_t k = 0, placed = 0; k < answer_count_ && placed < count_ && badness < bound; k += 4)
            for (int32_t j = k; j < k + 4; ++j) {
                const int32_t size = part_size<kWords>(cells, wide_answers_[j]);
                badness += size_badness_[size];
                placed += size;
            }
        return badness;
    }

    void load_wide_cells() {
        parts_by_bits_ = strategy_ == Strategy::most_parts && game_.positions() <= 7;
        const bool has_lanes = processor_has_wide_byte_lanes();
        // Most parts counts the first lane of each part instead.
        int64_t no_bias = 0;
        const bool badness_steps = strategy_ == Strategy::most_parts ||
                                   (load_steps(size_badness_, count_, badness_steps_, no_bias) && no_bias == 0);
        steps_by_table_ =
            has_lanes && count_ <= 16 && badness_steps && load_steps(four_way_, count_, floor_steps_, floor_step_bias_);
        wide_ = count_ > 16 && has_lanes;
        if (!wide_ && !steps_by_table_) return;
        words_ = (count_ + 31) / 32;
        for (int32_t w = 0; w < words_; ++w) {
            const int32_t lanes = count_ - 32 * w;
            valid_[w] = lanes >= 32 ? ~uint32_t{0} : (uint32_t{1} << lanes) - 1;
            for (int32_t i = 0; i < 32; ++i) wide_padding_[w][i] = i < lanes ? 0 : 255;
        }
        alignas(16) uint8_t cell[16];
        for (int32_t k = 0; k < answer_count_; ++k) {
            std::memcpy(cell, &answer_lanes_[k], 16);
            std::memset(wide_answers_[k], cell[0], 32);
        }
        // Positions 1 .. n-1 give at most n-1 hits of either kind.
        const int32_t n = game_.positions();
        base_cell_count_ = 0;
        for (int32_t total = 0; total < n; ++total)
            for (int32_t exact = 0; exact <= total; ++exact)
                std::memset(wide_base_cells_[base_cell_count_++], unit_ * total + exact, 32);
        // The rounds of four read on into cells no candidate gives.
        for (int32_t k = answer_count_; k < answer_count_ + 3; ++k) std::memset(wide_answers_[k], 255, 32);
    }
#endif

    // The candidates' records in columns: byte i of column b is byte b of
    // candidate i's record.
    void load_columns() {
        halves_ = (count_ + 15) / 16;
        for (int32_t h = 0; h < halves_; ++h) {
            alignas(16) uint8_t lanes[16] = {};
            for (int32_t i = 0; i < 16; ++i) lanes[i] = 16 * h + i < count_ ? 0 : 255;
            std::memcpy(&padding_[h], lanes, 16);
        }
        // Every answer but all hits: the guesses rated here are no candidates.
        const int32_t n = game_.positions();
        unit_ = n <= 7 ? n + 1 : 16;
        answer_count_ = 0;
        for (int32_t total = 0; total <= n; ++total)
            for (int32_t exact = 0; exact <= total; ++exact)
                if (total < n || exact < n - 1) answer_lanes_[answer_count_++] = splat(unit_ * total + exact);
        for (int32_t size = 0; size <= count_; ++size) size_badness_[size] = part_badness(strategy_, size, weights_);
        // Whole 32-lane words, which the AVX2 paths read.
        const int32_t bytes = game_.record_bytes(), filled = (count_ + 31) / 32 * 2;
        for (int32_t b = 0; b < bytes; ++b)
            for (int32_t h = 0; h < filled; ++h) {
                alignas(16) uint8_t lanes[16] = {};
                for (int32_t i = 0; i < 16 && 16 * h + i < count_; ++i)
                    lanes[i] = scratch_.records[static_cast<size_t>((16 * h + i) * bytes + b)];
                if (b >= n)
                    for (uint8_t& lane : lanes) lane = static_cast<uint8_t>(lane / 16 * unit_);
                std::memcpy(&columns_[b][h], lanes, 16);
            }
#if defined(VOREL_HAVE_AVX2)
        load_wide_cells();
#endif
    }

    static constexpr int32_t small_block_set = 256;
#if defined(VOREL_HAVE_AVX2)
    // 32 lanes a register and population counts keep the small-set rating
    // ahead of the kernel on larger sets.
    static constexpr int32_t largest_block_set = 1024;
    static constexpr size_t column_alignment = 32;
#else
    static constexpr int32_t largest_block_set = small_block_set;
    // The 32-bit build's stack keeps 16 bytes of alignment.
    static constexpr size_t column_alignment = 16;
#endif
    // Most parts counts every answer in full; past this many candidates the
    // kernel does it faster, unless the answers are bits (up to 7 positions
    // on AVX2).
    static constexpr int32_t small_block_set_most_parts = 128;
    static int32_t block_limit(Strategy strategy, int32_t positions) {
#if defined(VOREL_HAVE_AVX2)
        if (processor_has_wide_byte_lanes() && (strategy != Strategy::most_parts || positions <= 7))
            return largest_block_set;
#endif
        (void)positions;
        if (strategy == Strategy::most_parts) return small_block_set_most_parts;
        return small_block_set;
    }

private:
    using Lanes = ByteLanes;
    static Lanes splat(int32_t value) { return ByteLanes::splat(value); }

    // Position 0 splits the candidates that share a base cell four ways at
    // most (an exact hit or not, a total hit or not), and parts of different
    // bases that meet only make the badness worse; so the most even four-way
    // split of each base's candidates bounds every guess of the block.
    bool block_cannot_win(const Lanes* base) {
        if (best_.rank < 0) return false;
        if (halves_ == 1) return one_vector_cannot_win(base[0] | padding_[0]);
        alignas(16) uint8_t cells[small_block_set];
        for (int32_t h = 0; h < halves_; ++h) std::memcpy(cells + 16 * h, &base[h], 16);
        for (int32_t i = 0; i < count_; ++i) ++part_sizes_[cells[i]];
        int64_t floor = 0;
        for (int32_t i = 0; i < count_; ++i) {
            floor += four_way_[part_sizes_[cells[i]]];
            part_sizes_[cells[i]] = 0;
        }
        return floor >= best_.badness;
    }

    // The same bound on at most 16 candidates, without counters: each
    // candidate's part is itself and the lanes above and below it with the
    // same base cell, and the first candidate of each part (no lane below it
    // the same) adds the part's four-way split, the others four_way_[0], as
    // the counting order gives them. The cells are taken one up, so that no
    // candidate's is 0, the byte the shifts bring in; the padding lanes
    // (255) wrap to 0 and so match no candidate either.
    bool one_vector_cannot_win(Lanes cells) {
        const Lanes raised = cells + splat(1);
        const auto shifts = std::make_integer_sequence<int, 15>{};
        const Lanes below = equal_lanes_beside<true>(raised, shifts);
        const Lanes above = equal_lanes_beside<false>(raised, shifts);
        const auto first = static_cast<Lanes::Vector>(below.bytes == Lanes::Vector{});
        const Lanes::Vector part = (below.bytes + above.bytes + 1) & first;
        int64_t floor = 0;
        for (int32_t i = 0; i < count_; ++i) floor += four_way_[part[i]];
        return floor >= best_.badness;
    }

#if defined(VOREL_HAVE_SSE2)
    // The badness of the cells, answer by answer: the candidates that give
    // an answer are the lanes equal to its cell, counted from the byte mask
    // of a comparison. Padding lanes hold 255, which is no answer's cell.
    bool add_up_parts(const Lanes* cells, int64_t& badness) {
        if (strategy_ == Strategy::most_parts) {
            switch (halves_) {
                case 1: badness = -parts_of_one_vector(cells[0]); break;
                case 2: badness = -parts_of<2>(cells); break;
                case 3: badness = -parts_of<3>(cells); break;
                case 4: badness = -parts_of<4>(cells); break;
                case 5: badness = -parts_of<5>(cells); break;
                case 6: badness = -parts_of<6>(cells); break;
                case 7: badness = -parts_of<7>(cells); break;
                default: badness = -parts_of<8>(cells); break;
            }
            return best_.rank >= 0 && badness >= best_.badness;
        }
        const int64_t bound = best_.rank >= 0 ? best_.badness : INT64_MAX;
        switch (halves_) {
            case 1: badness = badness_of_one_vector(cells[0]); break;
            case 2: badness = badness_of<2>(cells, bound); break;
            case 3: badness = badness_of<3>(cells, bound); break;
            case 4: badness = badness_of<4>(cells, bound); break;
            case 5: badness = badness_of<5>(cells, bound); break;
            case 6: badness = badness_of<6>(cells, bound); break;
            case 7: badness = badness_of<7>(cells, bound); break;
            case 8: badness = badness_of<8>(cells, bound); break;
            case 9: badness = badness_of<9>(cells, bound); break;
            case 10: badness = badness_of<10>(cells, bound); break;
            case 11: badness = badness_of<11>(cells, bound); break;
            case 12: badness = badness_of<12>(cells, bound); break;
            case 13: badness = badness_of<13>(cells, bound); break;
            case 14: badness = badness_of<14>(cells, bound); break;
            case 15: badness = badness_of<15>(cells, bound); break;
            default: badness = badness_of<16>(cells, bound); break;
        }
        return best_.rank >= 0 && badness >= best_.badness;
    }

    // Most parts on at most 16 candidates: the candidates with no lane below
    // them in the same cell, one per part. Every cell of a code is an answer,
    // and of those left out of answer_lanes_ (all hits, and all but one
    // exact with every colour) the first needs a candidate as the guess and
    // the second no code gives, so this counts what parts_of counts. The
    // padding lanes are left out by their bits.
    int32_t parts_of_one_vector(Lanes cells) const {
        const Lanes raised = cells + splat(1);
        const Lanes below = equal_lanes_beside<true>(raised, std::make_integer_sequence<int, 15>{});
        const uint32_t firsts = equal_lane_mask(below, Lanes{});
        const uint32_t counted = firsts & ((1u << count_) - 1);
        // By table: without a population count instruction in the build's
        // target, the builtin is a library call.
        return bits_in_byte[counted & 255] + bits_in_byte[counted >> 8];
    }

    // Most parts: the answers that some lane gives.
    template <int32_t kHalves>
    int32_t parts_of(const Lanes* cells) const {
        int32_t parts = 0;
        for (int32_t k = 0; k < answer_count_; ++k) parts += some_lane_equal<kHalves>(cells, answer_lanes_[k]);
        return parts;
    }

    // One vector of candidates: each part's badness, added once by the
    // first candidate of its cell. The badness a part adds record by record
    // sums to its own (from size 0, which weighs nothing), so this is the
    // count's result whole; a guess that count would give up on ends at or
    // above the bound here as well.
    int64_t badness_of_one_vector(Lanes cells) const {
        const Lanes raised = cells + splat(1);
        const auto shifts = std::make_integer_sequence<int, 15>{};
        const Lanes below = equal_lanes_beside<true>(raised, shifts);
        const Lanes above = equal_lanes_beside<false>(raised, shifts);
        const auto first = static_cast<Lanes::Vector>(below.bytes == Lanes::Vector{});
        const Lanes::Vector part = (below.bytes + above.bytes + 1) & first;
        int64_t badness = 0;
        for (int32_t i = 0; i < count_; ++i) badness += size_badness_[part[i]];
        return badness;
    }

    // Entropy and expected size only add up (every part weighs 0 or more),
    // so the sum stops once it reaches `bound`.
    template <int32_t kHalves>
    int64_t badness_of(const Lanes* cells, int64_t bound) const {
        int64_t badness = 0;
        for (int32_t k = 0; k < answer_count_; ++k) {
            int32_t size = 0;
            for (int32_t h = 0; h < kHalves; ++h) {
                const uint32_t lanes = equal_lane_mask(cells[h], answer_lanes_[k]);
                size += bits_in_byte[lanes & 255] + bits_in_byte[lanes >> 8];
            }
            badness += size_badness_[size];
            if (badness >= bound) break;
        }
        return badness;
    }
#else
    // Candidate by candidate: every record still to come adds at least
    // step[0] (the badness is convex), so a guess is given up once it cannot
    // end below the best.
    bool add_up_parts(const Lanes* lanes, int64_t& badness) {
        alignas(16) uint8_t cells[small_block_set];
        std::memcpy(cells, lanes, sizeof(Lanes) * static_cast<size_t>(halves_));
        const int64_t bound = best_.rank >= 0 ? best_.badness : INT64_MAX;
        int32_t counted = 0;
        bool given_up = false;
        while (counted < count_ && !given_up) {
            badness += step_[part_sizes_[cells[counted++]]++];
            given_up = badness + (count_ - counted) * step_[0] >= bound;
        }
        for (int32_t i = 0; i < counted; ++i) part_sizes_[cells[i]] = 0;
        return given_up;
    }
#endif

    [[maybe_unused]] static constexpr uint8_t bits_in_byte[256] = {
#define VOREL_BITS2(n) n, n + 1, n + 1, n + 2
#define VOREL_BITS4(n) VOREL_BITS2(n), VOREL_BITS2(n + 1), VOREL_BITS2(n + 1), VOREL_BITS2(n + 2)
#define VOREL_BITS6(n) VOREL_BITS4(n), VOREL_BITS4(n + 1), VOREL_BITS4(n + 1), VOREL_BITS4(n + 2)
        VOREL_BITS6(0), VOREL_BITS6(1), VOREL_BITS6(1), VOREL_BITS6(2)
#undef VOREL_BITS6
#undef VOREL_BITS4
#undef VOREL_BITS2
    };

    // The tables are left uninitialised: every choice builds a scan, and
    // load_columns and the constructor fill what is read.
    Lanes padding_[largest_block_set / 16];  // 255 in the lanes past the last candidate
    Lanes answer_lanes_[45];                 // each answer's cell in every lane
    int32_t answer_count_ = 0;
    int64_t size_badness_[largest_block_set + 1];
    // Row b read as bytes is column b of all the candidates, 32 at a time
    // on AVX2; past the last candidate it stays zero.
    alignas(column_alignment) Lanes columns_[28][largest_block_set / 16];
#if defined(VOREL_HAVE_AVX2)
    bool wide_ = false;
    bool parts_by_bits_ = false;
    bool steps_by_table_ = false;
    // The walk of the blocks: cells of positions t .. n-1 in partial_[t]
    // (32 lanes a word), the colours placed (times unit_) in rest_.
    alignas(32) uint8_t partial_[9][largest_block_set];
    uint8_t rest_[20] = {};
    int64_t nine_way_[largest_block_set + 1];  // the least badness of s candidates in nine parts
    const std::vector<uint8_t>* walk_is_candidate_ = nullptr;
    int64_t walk_least_ = 0;
    alignas(16) uint8_t floor_steps_[4][16];    // of four_way_
    alignas(16) uint8_t badness_steps_[4][16];  // of size_badness_
    int64_t floor_step_bias_ = 0;
    alignas(32) uint8_t wide_padding_[largest_block_set / 32][32];  // 255 past the last candidate
    int32_t words_ = 0;
    uint32_t valid_[largest_block_set / 32];  // bit j: lane j of the word holds a candidate
    alignas(32) uint8_t wide_answers_[45 + 3][32];
    alignas(32) uint8_t wide_base_cells_[36][32];
    int32_t base_cell_count_ = 0;
#endif
    int32_t halves_ = 0;
    // A total hit in the cells: n + 1 keeps every answer of up to 7
    // positions below 64, one bit of a 64-bit word each.
    int32_t unit_ = 16;
    uint8_t member_colours_[20] = {};  // of a block's members, at position 0
    int32_t reject_above_ = 0;         // the kernel's bound for the best badness below
    int64_t reject_for_ = INT64_MIN;
    uint16_t part_sizes_[256] = {};
    int64_t step_[largest_block_set + 1];      // badness added by a part's growth from s to s + 1
    int64_t four_way_[largest_block_set + 1];  // the least badness of s candidates in four parts
    const GameCodes& game_;
    const PartWeights& weights_;
    Strategy strategy_;
    int32_t count_;
    NodeScratch& scratch_;
    HeuristicChoice& best_;
};

}  // namespace

HeuristicChoice choose_heuristic(const GameCodes& game, const PartWeights& weights, Strategy strategy,
                                 std::span<const int32_t> ranks, std::span<const int32_t> history,
                                 NodeScratch& scratch) {
    HeuristicChoice best;
    const int32_t count = static_cast<int32_t>(ranks.size());
    load_records(game, ranks, scratch.records);
    scratch.symmetry.build(game, history, game.held_colours(ranks));
    const int32_t answers = game.answer_count();
    // A candidate always has its own part of one (all hits); the others
    // share the remaining answers.
    const int64_t least_candidate =
        part_badness(strategy, 1, weights) + least_badness(strategy, count - 1, answers - 1, weights);
    const int64_t least_other = least_badness(strategy, count, answers - 1, weights);
    ClassScan scan(game, weights, strategy, count, scratch, best);
    if (count <= ClassScan::block_limit(strategy, game.positions())) scan.load_columns();
    for (const int32_t rank : ranks)
        if (scan.rate(rank, true, least_candidate)) return best;
    // Ties go to the candidates: another guess must do strictly better.
    if (best.rank >= 0 && best.badness <= least_other) return best;
    scratch.is_candidate.resize(game.codes().size(), 0);
    for (const int32_t rank : ranks) scratch.is_candidate[static_cast<size_t>(rank)] = 1;
        // Blocks of consecutive codes: the same colours at positions 1 .. n-1.
#if defined(VOREL_HAVE_AVX2)
    if (count <= ClassScan::block_limit(strategy, game.positions()) && scan.can_walk_blocks())
        scan.walk_blocks(scratch.is_candidate, least_other);
    else
#endif
        scratch.symmetry.for_each_canonical_block(game, [&](int32_t base, uint32_t mask) {
            return scan.rate_block(base, mask, scratch.is_candidate, least_other);
        });
    for (const int32_t rank : ranks) scratch.is_candidate[static_cast<size_t>(rank)] = 0;
    return best;
}

}  // namespace vorel::strategy_library::detail
