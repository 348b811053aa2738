/*
 * Turns a string of fuzz bytes into a sequence of calls on the library's C functions tav1 to tav6
 * and returns a description of the first broken rule, or an empty string. A Reader hands out the
 * bytes as operations and arguments, and a Session performs one operation per step on a shared
 * status array. Some steps are single calls with almost arbitrary arguments, others follow the
 * multi-call protocols to their end. Status calls are wrapped to compare the array before and
 * after, using the global engine state to decide which words may change. That state outlives a
 * Session, so it is reset before each sequence.
 */
#include "call_sequence.h"

#include <climits>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/random_choice.h"
#include "vorel.h"

namespace vorel::fuzzing {
namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    // Past the end this yields 0 instead of failing, so a step that begins on the last byte still
    // completes, with zeros for the rest of its arguments.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int32_t raw32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    // Mostly values that sit on an edge, sometimes any 32-bit value.
    int32_t value() {
        static constexpr int32_t edges[] = {
            0,       1,       -1,          2,           3,     4,       5,          6,           7,
            8,       9,       10,          16,          20,    21,      100,        255,         256,
            1000,    1295,    1296,        4096,        65535, 500'000, 12'500'000, 100'000'000, 100'000'001,
            INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, -2,    -7,      32768};
        // Bytes below 224 pick one of the 34 edge values by remainder, so byte 36 gives edges[2],
        // which is -1. The other 32 of 256 bytes, one in eight, take four more bytes as a
        // little-endian number.
        const uint8_t b = byte();
        if (b < 224) return edges[b % (sizeof edges / sizeof edges[0])];
        return raw32();
    }
    int32_t budget() {  // a positive budget, for protocol-driven passes
        static constexpr int32_t budgets[] = {1, 2, 3, 7, 8, 64, 1000, 1 << 20, INT_MAX};
        return budgets[byte() % (sizeof budgets / sizeof budgets[0])];
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Computed in 64 bits because the largest game within the limits, 20 colours in 8 positions, has
// 25,600,000,000 codes.
int64_t space_of(int64_t positions, int64_t colours) {
    int64_t space = 1;
    for (int64_t p = 0; p < positions; ++p) space *= colours;
    return space;
}

class Session {
public:
    explicit Session(const SequenceOptions& options) : options_(options), status_(new int32_t[VOREL_STATUS_WORDS]) {
        // Each word starts with a different recognisable value, so a stray write or a copy from
        // one word to another shows up as a change.
        for (int i = 0; i < VOREL_STATUS_WORDS; ++i) status_[i] = 0x13572468 + i;
    }
    ~Session() { delete[] status_; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Stops at the end of the input, at the first error or after 64 steps, which bounds the time
    // one input can take.
    std::string run(Reader& in) {
        int ops = 0;
        while (!in.empty() && error_.empty() && ops++ < 64) step(in);
        return error_;
    }

private:
    // What a call may change in the status array, from tightest to loosest. The extent of report
    // depends on the size of the current game.
    enum Writes { none, word_zero, words_zero_one, report };

    void fail(const std::string& what) {
        // Keeps the first error, since later ones may only follow from it.
        if (error_.empty()) error_ = what;
    }

    // With no valid game in the engine, n() and q() fall back to the largest size, so may_write
    // then allows the widest report.
    int32_t n() const { return engine.positions >= 1 && engine.positions <= 8 ? engine.positions : 8; }
    int32_t q() const { return engine.colours >= 1 && engine.colours <= 20 ? engine.colours : 20; }

    bool may_write(Writes writes, int word) const {
        switch (writes) {
            case none: return false;
            case word_zero: return word == 0;
            case words_zero_one: return word <= 1;
            case report: break;
        }
        // Report layout: words 2 to 9 are per position, 10 to 29 and 30 to 49 per colour, and from
        // 50 on come rows of 20 colours per position. In a 4x6 game word 75 is cell 25, row 1 and
        // column 5, and may change; word 76 is column 6 and may not.
        if (word <= 1) return true;
        if (word < 10) return word - 2 < n();
        if (word < 30) return word - 10 < q();
        if (word < 50) return word - 30 < q();
        const int cell = word - 50;
        return cell / 20 < n() && cell % 20 < q();
    }

    // Calls `call`, then checks that only the words `writes` allows changed.
    template <typename Call>
    void checked(const char* name, Writes writes, Call call) {
        // The snapshot is taken after the caller has put its inputs into the array, so those do
        // not count as writes. may_write is asked after the call and so sees the game size the
        // call left behind.
        int32_t before[VOREL_STATUS_WORDS];
        std::memcpy(before, status_, sizeof before);
        if (call() != 0) fail(std::string(name) + " returned non-zero");
        for (int i = 0; i < VOREL_STATUS_WORDS; ++i)
            if (status_[i] != before[i] && !may_write(writes, i))
                fail(std::string(name) + " wrote status word " + std::to_string(i));
    }

    void start_game(int32_t flags, int32_t positions, int32_t max_repeat, int32_t colours) {
        // Keep the games that are played for real small enough to be driven to
        // their end quickly; games outside the limits stay as they are.
        const bool inside = positions >= 1 && positions <= 8 && colours >= 1 && colours <= 20;
        // A 3x12 game (1,728 codes) is kept, while 5x8 (32,768) is replaced by 4x6 (1,296). The
        // repeat limit is passed on unchanged.
        if (inside && space_of(positions, colours) > 2000) {
            positions = 4;
            colours = 6;
        }
        status_[0] = flags;
        // tav1 reads its second argument as the selector: only 1 or more starts a game.
        const Writes writes = positions >= 1 ? none : (positions == 0 ? word_zero : report);
        checked("tav1 start", writes, [&] { return tav1(status_, positions, max_repeat, colours); });
    }

    // Calls `call` with a fresh budget while word 0 reads -1, at most `limit` times.
    template <typename Call>
    void drive_marker(const char* name, int32_t budget, int64_t limit, Writes writes, Call call) {
        // Word 0 carries the budget in and the pending marker out, so it must be set again before
        // every call. The bound is inclusive: limit + 1 calls are made before this counts as a
        // failure.
        for (int64_t i = 0; i <= limit; ++i) {
            status_[0] = budget;
            checked(name, writes, call);
            if (status_[0] != VOREL_PENDING) return;
        }
        fail(std::string(name) + " did not end (budget " + std::to_string(budget) + ", " + std::to_string(limit) +
             " calls, game " + std::to_string(engine.positions) + "x" + std::to_string(engine.colours) + ", " +
             std::to_string(engine.candidate_count) + " candidates)");
    }

    void drive_counted(const char* name, int32_t budget, int64_t length, Writes writes,
                       int32_t(VOREL_CALL* call)(int32_t*, int32_t, int32_t, int32_t), int32_t a) {
        // Any split of the length is allowed; a few thousand calls are enough to test it.
        if (length / budget > 4096) budget = static_cast<int32_t>(length / 4096 + 1);
        // The body runs at least once, with a share of 1 when the length is 0, so word 0 holds a
        // result for the caller to read afterwards.
        do {
            // The last share is cut to what remains, so the shares add up to the length: 1,296
            // with a budget of 1,000 is sent as 1,000 and then 296.
            const int32_t share = static_cast<int32_t>(length < budget ? (length > 0 ? length : 1) : budget);
            status_[0] = share;
            checked(name, writes, [&] { return call(status_, a, 0, 0); });
            length -= share;
        } while (length > 0);
    }

    // Both sizes are at least 1, so the drivers have a usable length even when the engine holds no
    // game.
    int64_t code_space() const { return engine.code_space > 0 ? engine.code_space : 1; }
    int64_t bitset_bytes() const { return engine.bitset_bytes > 0 ? engine.bitset_bytes : 1; }

    // Runs the whole setup in order: start, fill, then one of two build sweeps chosen by the
    // flags. The sizes are read from the engine after the start, so the call limits belong to the
    // new game.
    void drive_new_game(Reader& in) {
        const int32_t flags = in.byte() & 3;
        // Separate declarations: the arguments of one call are read in no fixed order.
        const int32_t positions = in.value(), max_repeat = in.value(), colours = in.value();
        start_game(flags, positions, max_repeat, colours);
        const int32_t budget = in.budget();
        drive_marker("tav1 fill", budget, bitset_bytes() / budget + 2, word_zero,
                     [&] { return tav1(status_, VOREL_SETUP_FILL, 0, 0); });
        if (flags & VOREL_SETUP_SUBSET_SWEEP)
            drive_marker("tav1 subset sweep", 0, 260, report, [&] { return tav1(status_, VOREL_SETUP_BUILD, 0, 0); });
        else
            drive_counted("tav1 code sweep", budget, code_space(), report, tav1, VOREL_SETUP_BUILD);
        // The last build call leaves its count in word 0. It is saved here because later steps
        // overwrite that word.
        reported_count_ = status_[0];
    }

    void drive_filter(Reader& in) {
        const int32_t guess = in.value(), exact = in.value(), total = in.value();
        status_[0] = 0;
        checked("tav2 start", none, [&] { return tav2(status_, guess, exact, total); });
        // In list mode the filter's length is the last reported count; otherwise it covers the
        // whole code space.
        const int64_t length = engine.list_mode ? (reported_count_ > 0 ? reported_count_ : 0) : code_space();
        drive_counted("tav2", in.budget(), length, report, tav2, 0);
        reported_count_ = status_[0];
    }

    void drive_search(Reader& in) {
        static constexpr int32_t types[] = {VOREL_STRATEGY_PATTERNS_TABLE, VOREL_STRATEGY_PATTERNS_SWEEP,
                                            VOREL_STRATEGY_CANDIDATE_SCAN, VOREL_STRATEGY_CODE_SPACE_SCAN,
                                            VOREL_STRATEGY_FREQUENCY};
        const int32_t type = types[in.byte() % 5];
        const int32_t budget = in.budget();
        // Sometimes the continuation loop runs with no preparation at all: it must still end.
        if ((in.byte() & 3) != 0) {
            checked("tav4 prepare", words_zero_one, [&] { return tav4(status_, VOREL_SEARCH_PREPARE, type, 0); });
            if (type != VOREL_STRATEGY_FREQUENCY && status_[0] == VOREL_PENDING) return;  // refused
        }
        // An upper estimate of the work, from which the call limit follows: a candidate scan with
        // budget 64 gets 500,000 / 64 + 260 = 8,072. The comparison relies on the numeric order of
        // the strategy constants.
        const int64_t units = type <= VOREL_STRATEGY_PATTERNS_SWEEP
                                  ? 260
                                  : (type == VOREL_STRATEGY_CANDIDATE_SCAN ? 500'000 : code_space());
        drive_marker("tav4 search", budget, units / budget + 260, words_zero_one,
                     [&] { return tav4(status_, VOREL_SEARCH_CONTINUE, type, 0); });
    }

    void drive_navigation(Reader& in) {
        const int32_t direction = in.byte() & 1;
        status_[1] = in.value();
        checked("tav3 step", words_zero_one, [&] { return tav3(status_, direction, VOREL_NAV_STEP, VOREL_NAV_MOVE); });
        // The skip loop follows only when the step left the pending marker, the last count was
        // positive and the engine is not in list mode, as its limit is counted in bitset bytes.
        if (status_[0] != VOREL_PENDING || reported_count_ <= 0 || engine.list_mode) return;
        const int32_t budget = in.budget();
        drive_marker("tav3 skip", budget, bitset_bytes() / budget + 2, words_zero_one,
                     [&] { return tav3(status_, direction, VOREL_NAV_SKIP, VOREL_NAV_MOVE); });
    }

    void value_file(Reader& in) {
        // Covers an ordinary file name, the scratch directory itself in two spellings, and a path
        // through a subdirectory named missing.
        static const char* file_names[] = {"values.bin", "", "missing/values.bin", "."};
        const std::string name = options_.scratch_dir + "/" + file_names[in.byte() % 4];
        const int32_t mode = in.value();
        const int32_t count = static_cast<int32_t>(in.byte() % 24) - 2;  // a few negative counts too
        // One element more than the count, so values[0], which is read as the result, exists even
        // when the count is zero or negative.
        std::vector<int32_t> values(static_cast<size_t>(count > 0 ? count : 0) + 1);
        for (int32_t& v : values) v = in.value();
        if (tav5(values.data(), name.c_str(), mode, count) != 0) fail("tav5 returned non-zero");
        if (values[0] != 0 && values[0] != -1) fail("tav5 result neither 0 nor -1");
    }

    void bitmap(Reader& in) {
        const int32_t width = static_cast<int32_t>(in.byte() % 9) - 2;
        const int32_t height = static_cast<int32_t>(in.byte() % 9) - 2;
        const size_t bytes = width > 0 && height > 0 ? static_cast<size_t>(3 * width * height) : 0;
        std::vector<uint8_t> pixels(bytes);
        // Channels stay within 0 to 3, values that the edge table also offers, so pixels often
        // equal the colour passed to tav6.
        for (uint8_t& b : pixels) b = in.byte() & 3;
        vorel_bitmap record{};
        record.width = width;
        record.height = height;
        record.pixels = bytes ? pixels.data() : nullptr;
        const int32_t red = in.value(), green = in.value(), blue = in.value();
        if (tav6(&record, red, green, blue) != 0) fail("tav6 returned non-zero");
    }

    // Cases 0 to 5 make one call with loosely chosen arguments, in any protocol state; 6 to 11 run
    // the drivers and helpers above; the last two switch to list mode or alter the array directly.
    void step(Reader& in) {
        switch (in.byte() % 14) {
            case 0: {
                // Declarators separated by commas are initialised from left to right, so the same
                // bytes give the same arguments with every compiler.
                const int32_t flags = in.byte(), positions = in.value(), max_repeat = in.value(), colours = in.value();
                start_game(flags, positions, max_repeat, colours);
                break;
            }
            case 1: {
                const int32_t budget = in.value();
                status_[0] = budget;
                checked("tav1 fill", word_zero, [&] { return tav1(status_, VOREL_SETUP_FILL, 0, 0); });
                break;
            }
            case 2: {
                status_[0] = in.value();
                // Setting the sign bit makes the selector negative, so 1 becomes INT_MIN + 1. This
                // call therefore cannot start a game and bypass the size limit in start_game.
                const int32_t a = in.value() | INT32_MIN;
                checked("tav1 build", report, [&] { return tav1(status_, a, 0, 0); });
                break;
            }
            case 3: {
                status_[0] = in.value();
                const int32_t g = in.value(), e = in.value(), t = in.value();
                checked("tav2", report, [&] { return tav2(status_, g, e, t); });
                break;
            }
            case 4: {
                status_[0] = in.value();
                status_[1] = in.value();
                const int32_t d = in.value(), s = in.value(), o = in.value();
                checked("tav3", words_zero_one, [&] { return tav3(status_, d, s, o); });
                break;
            }
            case 5: {
                static constexpr int32_t types[] = {0, 1, 2, 3, 4, 5, 6, 10, 7, -1, 11, INT_MIN};
                status_[0] = in.value();
                const int32_t a = in.value(), type = types[in.byte() % 12], b = in.value();
                // Types 0 to 6 may write the first two words; for the others in the table, such as
                // 10, 7 or -1, the array must stay untouched.
                const Writes writes = (type >= 0 && type <= 6) ? words_zero_one : none;
                checked("tav4", writes, [&] { return tav4(status_, a, type, b); });
                break;
            }
            case 6: drive_new_game(in); break;
            case 7: drive_filter(in); break;
            case 8: drive_search(in); break;
            case 9: drive_navigation(in); break;
            case 10: value_file(in); break;
            case 11: bitmap(in); break;
            case 12: checked("tav3 list mode", none, [&] { return tav3(status_, 0, 0, VOREL_NAV_ENTER_LIST); }); break;
            case 13: status_[in.byte() % VOREL_STATUS_WORDS] = in.value(); break;  // the caller scribbles
        }
    }

    SequenceOptions options_;
    int32_t* status_;  // exactly 210 words, so any access past them is caught
    // Updated only by drive_new_game and drive_filter. The single calls in step leave it alone, so
    // it may lag behind the engine's real state.
    int32_t reported_count_ = 0;
    std::string error_;
};

}  // namespace

std::string run_call_sequence(const uint8_t* data, size_t size, const SequenceOptions& options) {
    // Every sequence starts from the state of a freshly loaded library, so that
    // a failing input replays on its own.
    reset_engine_state();
    seed_random(1);
    Reader in(data, size);
    Session session(options);
    return session.run(in);
}

}  // namespace vorel::fuzzing
