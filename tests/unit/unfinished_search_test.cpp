// Searches of types 0-3 left unfinished: after every continuation call the
// best-guess record (current_code included) must be the one the plain scan,
// taken one guess at a time, holds after the same guesses, however the calls
// were cut and whichever shortcuts the engine took on the way. A filter pass
// that leaves no candidate then reports that current_code in word 1.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/engine_state.h"
#include "engine/scoring.h"
#include "support/game_driver.h"
#include "support/search_reference.h"
#include "vorel.h"

namespace vorel {
namespace {

using testing::apply_answer;
using testing::ReferenceCandidateScan;
using testing::ReferenceLap;
using testing::ReferencePatternScan;
using testing::ScanRecord;
using testing::Status;

// The reference scan of `type`, on the set the preparation saw.
std::unique_ptr<testing::ReferenceScan> model_scan(int32_t type, int32_t current_code) {
    if (type == VOREL_STRATEGY_CODE_SPACE_SCAN) return std::make_unique<ReferenceLap>(engine.scan_origin, current_code);
    if (type == VOREL_STRATEGY_CANDIDATE_SCAN) return std::make_unique<ReferenceCandidateScan>(current_code);
    return std::make_unique<ReferencePatternScan>(current_code);
}

// What one continuation call with `budget` takes: types 0 and 1 read no budget.
void model_call(testing::ReferenceScan& model, int32_t type, int32_t budget) {
    if (type == VOREL_STRATEGY_PATTERNS_TABLE || type == VOREL_STRATEGY_PATTERNS_SWEEP) budget = 1;
    for (int32_t k = 0; k < budget && !model.done(); ++k) model.step();
}

void expect_engine_matches(const ScanRecord& r, int32_t type) {
    EXPECT_EQ(engine.current_code, r.code);
    EXPECT_EQ(engine.best_worst, r.worst);
    EXPECT_EQ(engine.best_part_count, r.parts);
    if (type == VOREL_STRATEGY_CODE_SPACE_SCAN) {
        EXPECT_EQ(engine.best_is_candidate, r.flag);
    } else if (type == VOREL_STRATEGY_CANDIDATE_SCAN) {
        EXPECT_EQ(engine.best_score, r.score);
        ASSERT_EQ(engine.tie_count, static_cast<int32_t>(r.ties.size()));
        for (size_t i = 0; i < r.ties.size(); ++i) EXPECT_EQ(engine.tie_list[i], r.ties[i]) << "tie " << i;
    }
}

struct Round {
    int32_t n, k, q;
    int32_t answers;
    bool list_mode;
    bool randomize;
    int32_t type;
};

Round draw_round(std::mt19937& rng) {
    const auto pick = [&](int32_t bound) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(bound)); };
    Round r{};
    do {
        r.n = 1 + pick(4);
        r.q = 1 + pick(7);
    } while (testing::code_space_of(r.n, r.q) > 400);
    r.k = 1 + pick(r.n);
    r.answers = pick(4);  // none: every admissible code a candidate; more: small sets
    r.list_mode = r.answers > 0 && pick(3) == 0;
    r.randomize = pick(2) == 1;
    r.type = pick(4);
    return r;
}

// Randomness is an engine setting: switched off again however the test ends.
struct RandomnessOffAtEnd {
    ~RandomnessOffAtEnd() { tav4(Status().data(), 0, VOREL_STRATEGY_RANDOM_SETTINGS, 0); }
};

TEST(UnfinishedSearch, RecordIsThatOfThePlainScanAtEveryCall) {
    const RandomnessOffAtEnd randomness_off;
    std::mt19937 rng(14);
    const auto pick = [&](int32_t bound) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(bound)); };
    int32_t unfinished = 0;
    for (int round = 0; round < 300; ++round) {
        const Round r = draw_round(rng);
        const int32_t space = static_cast<int32_t>(testing::code_space_of(r.n, r.q));
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ": " << r.n << "x" << r.q << " limit " << r.k << " answers " << r.answers
                     << " list " << r.list_mode << " random " << r.randomize << " type " << r.type);
        Status status;
        testing::start_game(status, r.n, r.k, r.q, 0, 1 + pick(space));
        const int32_t secret = pick(space);
        for (int32_t a = 0; a < r.answers; ++a) {
            const int32_t guess = pick(space);
            const Answer answer = score_indexes(guess, secret, r.n, r.q);
            apply_answer(status, guess, answer.exact_hits, answer.total_hits, space, 1 + pick(space));
        }
        if (r.list_mode) tav3(status.data(), 0, 0, 1);
        tav4(status.data(), r.randomize ? 1 : 0, VOREL_STRATEGY_RANDOM_SETTINGS, 0);
        tav4(status.data(), -1, VOREL_STRATEGY_RANDOM_SETTINGS, pick(1 << 15));

        const int32_t before = engine.current_code;
        status[0] = 0;
        tav4(status.data(), 0, r.type, 0);
        if (status[0] == -1 && r.type != VOREL_STRATEGY_PATTERNS_SWEEP) continue;  // refused: nothing to continue
        const auto model = model_scan(r.type, before);
        expect_engine_matches(model->record(), r.type);

        // Budgets that mostly stop short of the end, a code or a guess up to a quarter of the scan.
        const int32_t length = r.type == VOREL_STRATEGY_CODE_SPACE_SCAN ? space : engine.candidate_count;
        const int32_t calls = 1 + pick(4);
        bool finished = false;
        for (int32_t call = 0; call < calls && !finished; ++call) {
            const int32_t budget = 1 + pick(length / 4 + 1);
            status[0] = budget;
            tav4(status.data(), 1, r.type, 0);
            model_call(*model, r.type, budget);
            finished = status[0] != -1;
            ASSERT_EQ(finished, model->done()) << "call " << call;
            if (!finished) expect_engine_matches(model->record(), r.type);
        }
        if (finished) continue;
        ++unfinished;
        // No code answers n - 1 exact hits with n total hits: nothing survives,
        // and the report of a bitset-mode filter hands back current_code (in
        // list mode it hands back the last list entry the filter read).
        if (r.list_mode) continue;
        apply_answer(status, 0, r.n - 1, r.n, space, 1 + pick(space));
        EXPECT_EQ(status[0], 0);
        EXPECT_EQ(status[1], model->record().code);
    }
    EXPECT_GT(unfinished, 100) << unfinished;  // the rounds left unfinished are the point
}

}  // namespace
}  // namespace vorel
