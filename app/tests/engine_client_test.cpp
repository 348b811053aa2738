// The protocol client against a scripted engine: how it splits counted
// passes, continues marker passes, and reads refusals and runaway passes.
#include <gtest/gtest.h>

#include <numeric>

#include "engine_client.h"
#include "scripted_engine.h"
#include "strategy.h"

namespace vorel::app {
namespace {

using testing::script;

// The scripted engine keeps its script and pass state in globals, so without the reset in SetUp
// the counters, list mode and failure switches of one test would leak into the next.
class EngineClientTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_script(); }
    // Budgets below the pass lengths of the 4x6 game, so that one pass takes several calls: 50 of
    // 162 bytes, 500 of 1296 codes, 5 of 17 list entries. Raising one above its length would hide
    // the splitting the tests look at.
    Budgets small() {
        Budgets budgets;
        budgets.fill_bytes = 50;
        budgets.sweep_codes = 500;
        budgets.list_entries = 5;
        budgets.skip_bytes = 8;
        budgets.code_space_codes = 100;
        budgets.frequency_codes = 1000;
        return budgets;
    }
    const GameShape shape{4, 6, 4};  // 1296 codes, 162 bitset bytes
};

// The int64_t start value makes accumulate add in 64 bits; a plain 0 would add in int.
int64_t sum(const std::vector<int32_t>& budgets) { return std::accumulate(budgets.begin(), budgets.end(), int64_t{0}); }

TEST_F(EngineClientTest, SetupSplitsTheBuildPassIntoItsLength) {
    EngineClient engine(small());
    const Report& report = engine.new_game(shape, SetupFlags{false, true});
    EXPECT_EQ(script().last_flags, VOREL_SETUP_TRACK_COLOUR_BOUNDS);
    EXPECT_EQ(script().fill_calls, 4);  // 162 bytes, 50 a call
    // The last budget is cut to the remainder, 1296 - 2 x 500 = 296. The script would also finish
    // on a third 500, so it takes the exact list to prove the cut.
    EXPECT_EQ(script().build_budgets, (std::vector<int32_t>{500, 500, 296}));
    EXPECT_EQ(report.count, 1296);
    EXPECT_EQ(report.lowest, 3);
}

TEST_F(EngineClientTest, FilterLengthIsTheCodeSpaceThenTheListCount) {
    EngineClient engine(small());
    engine.new_game(shape, {});
    EXPECT_FALSE(engine.list_mode_allowed());  // no filter pass yet
    engine.apply_answer(7, Answer{1, 1});
    EXPECT_EQ(sum(script().filter_budgets), 1296);
    EXPECT_EQ(engine.report().count, 17);

    ASSERT_TRUE(engine.list_mode_allowed());
    engine.enter_list_mode();
    engine.enter_list_mode();  // once in list mode, nothing more to do
    EXPECT_EQ(script().list_mode_switches, 1);
    // Drops the budgets of the first filter, which ran over the code space, so that the list below
    // holds the second pass alone.
    script().filter_budgets.clear();
    engine.apply_answer(8, Answer{0, 2});
    EXPECT_EQ(script().filter_budgets, (std::vector<int32_t>{5, 5, 5, 2}));  // 17 entries
}

TEST_F(EngineClientTest, AnEmptyListStillGetsOneContinuationCall) {
    // Set before the first filter, which then reports 0 candidates and leaves the list-mode filter
    // after it with a length of 0.
    script().count_after_filter = 0;
    EngineClient engine(small());
    engine.new_game(shape, {});
    engine.apply_answer(7, Answer{1, 1});
    engine.enter_list_mode();
    script().filter_budgets.clear();
    engine.apply_answer(8, Answer{0, 2});
    EXPECT_EQ(script().filter_budgets, (std::vector<int32_t>{1}));  // a budget of 0 would be a start call
}

TEST_F(EngineClientTest, SearchBudgetsFollowTheWork) {
    EXPECT_EQ(repeat_pattern_count(shape), 5);               // 4, 31, 22, 211, 1111
    // Two colours, at most twice each, fill four positions in one pattern: 31 breaks the repeat
    // limit and 211 needs a third colour.
    EXPECT_EQ(repeat_pattern_count(GameShape{4, 2, 2}), 1);  // 22 only
    EXPECT_EQ(repeat_pattern_count(GameShape{8, 20, 8}), 22);
    Budgets b;
    b.candidate_pairs = 1000;
    b.code_space_pairs = 2000;
    b.guess_pairs = 10;
    // The figures fit a cost per guess of its candidates plus guess_pairs: 1000 / (90 + 10) = 10
    // here, and 2000 / (90 + 10) = 20 for the code space.
    EXPECT_EQ(search_budget(b, shape, VOREL_STRATEGY_CANDIDATE_SCAN, 90, false), 10);
    EXPECT_EQ(search_budget(b, shape, VOREL_STRATEGY_CODE_SPACE_SCAN, 90, false), 20);
    EXPECT_EQ(search_budget(b, shape, VOREL_STRATEGY_CODE_SPACE_SCAN, 90, true), 155);  // (2000 - 5 x 90) / 10
    EXPECT_EQ(search_budget(b, shape, VOREL_STRATEGY_CANDIDATE_SCAN, 5000, false), 1);  // never below one guess
    // Lowered only now, because 4 would also cap the 10 expected above. With no candidates the
    // quotient is 1000 / 10 = 100, far over the limit.
    b.candidate_guesses = 4;
    EXPECT_EQ(search_budget(b, shape, VOREL_STRATEGY_CANDIDATE_SCAN, 0, false), 4);  // nor above the limit
}

// Records every engine call it is told of.
struct RecordingCalls final : CallObserver {
    void call_made(const EngineCall& call) override { calls.push_back(call); }
    std::vector<EngineCall> calls;
};

TEST_F(EngineClientTest, CallObserverSeesEveryCallByKind) {
    EngineClient engine(small());
    RecordingCalls observer;
    engine.set_call_observer(&observer);
    engine.new_game(shape, {});
    engine.search(VOREL_STRATEGY_CODE_SPACE_SCAN);
    std::vector<CallKind> kinds;
    for (const EngineCall& call : observer.calls) {
        // Runs of one kind collapse to a single entry, so the comparison below checks the order of
        // the phases and the total at the end checks their lengths.
        if (kinds.empty() || kinds.back() != call.kind) kinds.push_back(call.kind);
        EXPECT_GE(call.nanoseconds, 0);
    }
    EXPECT_EQ(kinds, (std::vector<CallKind>{CallKind::game_start, CallKind::fill, CallKind::build, CallKind::prepare,
                                            CallKind::search}));
    EXPECT_EQ(observer.calls.back().type, VOREL_STRATEGY_CODE_SPACE_SCAN);
    // The last budget is still the full 100 though twelve calls leave just 96 codes: the search
    // ends by what the engine reports, not by a budget cut to the remainder as in the build pass.
    EXPECT_EQ(observer.calls.back().budget, 100);
    EXPECT_EQ(static_cast<int>(observer.calls.size()), 1 + 4 + 3 + 1 + 13);
}

TEST_F(EngineClientTest, NavigationGoesOnWithSkipCallsWhileMinusOne) {
    EngineClient engine(small());
    engine.new_game(shape, {});
    EXPECT_EQ(engine.next_candidate(0, Direction::up), 42);
    // The step call that opens the move sets the script's countdown to 2 and is not counted here;
    // the skip calls then see 2, 1 and 0, and the one that sees 0 reports the code.
    EXPECT_EQ(script().skip_calls, 3);  // two find nothing, the third finds
}

TEST_F(EngineClientTest, SearchesRunToTheirEndAndRefusalsGiveNothing) {
    EngineClient engine(small());
    engine.new_game(shape, {});
    EXPECT_EQ(engine.search(VOREL_STRATEGY_CODE_SPACE_SCAN), 42);
    EXPECT_EQ(script().search_calls, 13);  // 1296 codes, 100 a call
    // The scripted preparation for this type writes no status, so the client must not take the
    // silence for a refusal.
    EXPECT_EQ(engine.search(VOREL_STRATEGY_FREQUENCY), 42);
    EXPECT_FALSE(engine.construct(VOREL_STRATEGY_OPENING));

    // Takes effect in the running game, since the script looks at the switch during each
    // preparation.
    script().refuse_tables = true;
    EXPECT_FALSE(engine.search(VOREL_STRATEGY_CANDIDATE_SCAN));
    EXPECT_EQ(engine.search(VOREL_STRATEGY_PATTERNS_SWEEP), 42);  // no table, no refusal
}

TEST_F(EngineClientTest, StrategiesFallBackWhenTheirTypeGivesNothing) {
    EngineClient engine(small());
    engine.new_game(shape, {});
    script().refuse_tables = true;
    const Proposal opening = propose_guess(engine, Strategy{VOREL_STRATEGY_OPENING}, {});
    EXPECT_EQ(opening.type, VOREL_STRATEGY_FREQUENCY);
    EXPECT_EQ(propose_guess(engine, Strategy{VOREL_STRATEGY_PATTERNS_TABLE}, {}).type, VOREL_STRATEGY_PATTERNS_SWEEP);
    EXPECT_EQ(propose_guess(engine, Strategy{}, {}).type, VOREL_STRATEGY_FREQUENCY);  // auto, table refused
    const std::vector<int32_t> played{42};
    // Searches that finish in the script give 42, so whichever type ends up answering proposes the
    // guess already played.
    const Proposal repeated = propose_guess(engine, Strategy{VOREL_STRATEGY_CODE_SPACE_SCAN}, played);
    EXPECT_EQ(repeated.code, 3);  // the lowest candidate instead of a guess already played
    EXPECT_EQ(repeated.type, -1);
}

// Records what a search observer is told.
struct RecordingObserver final : SearchObserver {
    void search_started(const SearchSize& size) override { sizes.push_back(size); }
    // The test compares the last value with the script's own call counter, so this has to be a
    // running total, not an increment.
    void search_advanced(int64_t calls) override { last_calls = calls; }
    void search_ended() override { ++ended; }
    std::vector<SearchSize> sizes;
    int64_t last_calls = 0;
    int ended = 0;
};

TEST_F(EngineClientTest, SearchObserverSeesEverySearchEndAlsoWhenAbandoned) {
    EngineClient engine(small());
    RecordingObserver observer;
    engine.set_search_observer(&observer);
    engine.new_game(shape, {});
    engine.search(VOREL_STRATEGY_CODE_SPACE_SCAN);
    ASSERT_EQ(observer.sizes.size(), 1u);
    EXPECT_EQ(observer.sizes[0].pairs, 1296 * 1296);  // every code against every candidate
    // 14, one more than the 13 calls the search needs; the same figure bounds the stuck search in
    // the next test.
    EXPECT_EQ(observer.sizes[0].most_calls, 1296 / 100 + 2);
    EXPECT_EQ(observer.last_calls, script().search_calls);
    EXPECT_EQ(observer.ended, 1);

    int ticks = 0;
    engine.set_tick([&ticks] {
        // Throws on the fourth tick, well before the 13 calls of a whole search, so the exception
        // has to unwind through a pass under way.
        if (++ticks > 3) throw std::runtime_error("stop");
    });
    EXPECT_THROW(engine.search(VOREL_STRATEGY_CODE_SPACE_SCAN), std::runtime_error);
    EXPECT_EQ(observer.ended, 2);
}

TEST_F(EngineClientTest, RunawayOrWrongPassesRaiseEngineErrors) {
    {
        // The pass ends with 5 where the client expects 0, so setup fails on the value and not on
        // the number of calls.
        script().fill_never_reports_zero = true;
        EngineClient engine(small());
        EXPECT_THROW(engine.new_game(shape, {}), EngineError);
    }
    testing::reset_script();
    EngineClient engine(small());
    engine.new_game(shape, {});
    // Set after new_game, because the fill pass of a setup would get stuck as well, which the last
    // expectation uses.
    script().stuck = true;
    EXPECT_THROW(engine.search(VOREL_STRATEGY_CODE_SPACE_SCAN), EngineError);
    EXPECT_LE(script().search_calls, 1296 / 100 + 2);
    EXPECT_THROW(engine.next_candidate(0, Direction::down), EngineError);
    EXPECT_THROW(engine.new_game(shape, {}), EngineError);
}

}  // namespace
}  // namespace vorel::app
