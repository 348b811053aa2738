// The strategy library's C interface (vorel_strategies.h). Each function is a
// fence around the C++ library: it checks every pointer and count it is
// given, catches every exception, and writes its results only on success.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "strategy_library/c_decision_tree.h"
#include "strategy_library/c_game_handle.h"
#include "vorel/strategy_library.hpp"
#include "vorel_strategies.h"

namespace vorel::strategy_library::c_interface {
namespace {

// Ids are the library's enum values; a name the library gives marks an id
// as taken, so strategies added to the library appear here unchanged.
constexpr int32_t most_strategy_ids = 256;

// The range test comes before the cast, so -1 or 256 never reaches strategy_name; within the range
// an empty name means the id is unused.
std::optional<Strategy> strategy_of(int32_t id) {
    if (id < 0 || id >= most_strategy_ids) return std::nullopt;
    const auto strategy = static_cast<Strategy>(id);
    if (strategy_name(strategy).empty()) return std::nullopt;
    return strategy;
}

// Turns exceptions into error codes, since none may cross into C callers. Nothing is rolled back
// here, so a body should write its outputs after the last step that can throw.
template <typename Body>
int32_t fenced(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return VOREL_E_MEMORY;
    } catch (...) {
        return VOREL_E_INTERNAL;
    }
}

// Besides the plain bounds, one answer is ruled out: all positions but one exact plus one colour
// hit, because the last peg has no other place to belong. With 4 positions, (3, 0) and (2, 2) pass
// and (3, 1) is refused.
bool answer_possible(int32_t positions, int32_t exact, int32_t colour) {
    if (exact < 0 || colour < 0 || exact + colour > positions) return false;
    return !(exact == positions - 1 && colour == 1);
}

// The steps of a history, or an error code.
int32_t parse_history(const Game& game, const int32_t* history, int32_t steps, std::vector<Step>& parsed) {
    const int32_t positions = game.shape().positions;
    parsed.clear();
    for (int32_t s = 0; s < steps; ++s) {
        // A record is the guess, the exact hits and the colour hits. The index is widened before
        // the multiplication so that a long history cannot overflow int32_t.
        const int32_t* record = history + static_cast<size_t>(s) * VOREL_STEP_WORDS;
        // The guess is checked against code_space alone, not against the admissible codes.
        if (record[0] < 0 || record[0] >= game.code_space() || !answer_possible(positions, record[1], record[2]))
            return VOREL_E_HISTORY;
        parsed.push_back({record[0], {record[1], record[2]}});
    }
    return VOREL_OK;
}

// The candidates after a history, or an error code.
int32_t candidates_after(const Game& game, const int32_t* history, int32_t steps, std::vector<Step>& parsed,
                         std::vector<int32_t>& candidates) {
    // The whole history is parsed before any filtering, so a malformed step is reported as
    // VOREL_E_HISTORY even when earlier steps already contradict each other.
    if (const int32_t error = parse_history(game, history, steps, parsed)) return error;
    candidates = game.admissible_codes();
    for (const Step& step : parsed) {
        candidates = game.filter(candidates, step.guess, step.answer);
        // No later step can bring a candidate back, so the first empty set settles the result.
        // Without steps the candidates are all admissible codes.
        if (candidates.empty()) return VOREL_E_INCONSISTENT;
    }
    return VOREL_OK;
}

// Only the optimal strategy is limited. The count is what matters at the position asked about: a
// game refused from its start can be accepted once the history has narrowed the candidates enough.
bool too_large_for(Strategy strategy, size_t candidates) {
    return strategy == Strategy::optimal && candidates > static_cast<size_t>(VOREL_OPTIMAL_MOST_CODES);
}

// Index g of secrets_by_guesses holds the secrets solved in g guesses. Counts {0, 1, 4, 3} give 8
// solved, 1 + 8 + 9 = 18 total guesses and a worst case of 3. Secrets past VOREL_GUESS_LIMIT count
// as unsolved and add to neither the total nor the worst case.
void fill_figures(const StrategyReport& report, vorel_evaluation& figures) {
    vorel_evaluation out{};
    out.secrets = static_cast<int32_t>(report.secrets);
    out.first_guess = report.first_guess;
    for (size_t g = 1; g < report.secrets_by_guesses.size(); ++g) {
        const auto secrets = static_cast<int32_t>(report.secrets_by_guesses[g]);
        if (secrets == 0) continue;
        if (g > static_cast<size_t>(VOREL_GUESS_LIMIT)) {
            out.unsolved += secrets;
            continue;
        }
        out.secrets_by_guesses[g] = secrets;
        out.solved += secrets;
        out.total_guesses += secrets * static_cast<int32_t>(g);
        // g rises, so the last non-empty entry within the limit leaves the worst case.
        out.worst_case = static_cast<int32_t>(g);
    }
    figures = out;
}

// The tree text, or an error code.
int32_t tree_text(vorel_game* game, int32_t strategy_id, std::string& text) {
    if (!game) return VOREL_E_ARGUMENT;
    const std::optional<Strategy> strategy = strategy_of(strategy_id);
    if (!strategy) return VOREL_E_STRATEGY;
    // Checked before the lease, so a refused call neither takes nor builds a chooser.
    if (too_large_for(*strategy, game->game.admissible_codes().size())) return VOREL_E_TOO_LARGE;
    ChooserLease lease(*game, *strategy);
    if (!decision_tree_json(game->game, lease.chooser(), VOREL_GUESS_LIMIT, text)) return VOREL_E_UNFINISHED;
    // The length must fit int32_t with one more byte for the closing NUL, hence >= and not >.
    if (text.size() >= static_cast<size_t>(INT32_MAX)) return VOREL_E_TOO_LARGE;
    return VOREL_OK;
}

}  // namespace
}  // namespace vorel::strategy_library::c_interface

using namespace vorel::strategy_library;
using namespace vorel::strategy_library::c_interface;

extern "C" {

VOREL_API int32_t VOREL_CALL vorel_game_create(int32_t positions, int32_t colours, int32_t max_repeat,
                                               vorel_game** game) {
    // The output is cleared right after this check, so every later failure leaves the caller a
    // null handle.
    if (!game) return VOREL_E_ARGUMENT;
    *game = nullptr;
    return fenced([&] {
        const bool shape_ok = positions >= 1 && positions <= 8 && colours >= 1 && colours <= 20 && max_repeat >= 1;
        if (!shape_ok) return VOREL_E_GAME;
        int64_t space = 1;
        // The bounds above must hold first: they cap the product at 20^8 = 25,600,000,000, too
        // large for int32_t but well within int64_t. They also limit max_repeat from below only; a
        // value above positions is lowered to it, so 9 on 4 positions becomes 4.
        for (int32_t p = 0; p < positions; ++p) space *= colours;
        if (space > VOREL_LIBRARY_MAX_CODE_SPACE) return VOREL_E_GAME;
        *game = new vorel_game(GameShape{positions, colours, std::min(max_repeat, positions)});
        return VOREL_OK;
    });
}

// Null is accepted, as delete ignores it. No other call may still be running on the handle,
// because open leases refer to its mutex and lists.
VOREL_API int32_t VOREL_CALL vorel_game_free(vorel_game* game) {
    delete game;
    return VOREL_OK;
}

// Each output may be null when the caller does not want it. max_repeat is the value as capped at
// creation, which can be lower than the one passed in.
VOREL_API int32_t VOREL_CALL vorel_game_shape(const vorel_game* game, int32_t* positions, int32_t* colours,
                                              int32_t* max_repeat) {
    if (!game) return VOREL_E_ARGUMENT;
    const GameShape shape = game->game.shape();
    if (positions) *positions = shape.positions;
    if (colours) *colours = shape.colours;
    if (max_repeat) *max_repeat = shape.max_repeat;
    return VOREL_OK;
}

// Counting stops at the first unused id, so callers can loop from 0 to count - 1 only as long as
// the library's enum values have no gaps.
VOREL_API int32_t VOREL_CALL vorel_strategy_count(void) {
    int32_t count = 0;
    while (strategy_of(count)) ++count;
    return count;
}

VOREL_API const char* VOREL_CALL vorel_strategy_name(int32_t strategy) {
    const std::optional<Strategy> known = strategy_of(strategy);
    // The library's names are string literals, so each view ends in a NUL.
    return known ? strategy_name(*known).data() : nullptr;
}

VOREL_API int32_t VOREL_CALL vorel_strategy_id(const char* name) {
    if (!name) return VOREL_E_ARGUMENT;
    const std::optional<Strategy> strategy = parse_strategy(name);
    return strategy ? static_cast<int32_t>(*strategy) : VOREL_E_STRATEGY;
}

VOREL_API int32_t VOREL_CALL vorel_choose_guess(vorel_game* game, int32_t strategy_id, const int32_t* history,
                                                int32_t steps, int32_t* guess) {
    // A null history is fine when steps is 0, the start of a game.
    if (!game || !guess || steps < 0 || (steps > 0 && !history)) return VOREL_E_ARGUMENT;
    const std::optional<Strategy> strategy = strategy_of(strategy_id);
    if (!strategy) return VOREL_E_STRATEGY;
    return fenced([&] {
        std::vector<Step> parsed;
        std::vector<int32_t> candidates;
        if (const int32_t error = candidates_after(game->game, history, steps, parsed, candidates)) return error;
        // A single candidate is the answer under any strategy, so it is returned without a size
        // check or a chooser.
        if (candidates.size() == 1) {
            *guess = candidates.front();
            return VOREL_OK;
        }
        if (too_large_for(*strategy, candidates.size())) return VOREL_E_TOO_LARGE;
        // The lease ends with the lambda, on an error return or an exception too, so the chooser
        // goes back to the handle either way.
        ChooserLease lease(*game, *strategy);
        const int32_t chosen = lease.chooser().choose(candidates, parsed);
        if (chosen < 0) return VOREL_E_UNFINISHED;
        *guess = chosen;
        return VOREL_OK;
    });
}

VOREL_API int32_t VOREL_CALL vorel_auto_guess(vorel_game* game, const int32_t* history, int32_t steps, int32_t* guess) {
    if (!game || !guess || steps < 0 || (steps > 0 && !history)) return VOREL_E_ARGUMENT;
    return fenced([&] {
        std::vector<Step> parsed;
        // Only the form of the history is checked here; a contradiction shows up as an exception
        // from the chooser below.
        if (const int32_t error = parse_history(game->game, history, steps, parsed)) return error;
        AutoChooserLease lease(*game);
        // The chooser works out the candidates only where its tree does not
        // reach, and not at all on games it leaves to the engine: a walk of
        // a shipped tree stays quick.
        std::optional<AutoGuess> chosen;
        // These two exception types carry a meaning for the caller and are translated here; others
        // pass on to fenced.
        try {
            chosen = lease.chooser().choose(parsed);
        } catch (const std::invalid_argument&) {
            return VOREL_E_INCONSISTENT;
        } catch (const std::runtime_error&) {
            return VOREL_E_UNFINISHED;
        }
        // An empty result is no failure: the caller is told to ask the engine, and guess stays
        // unwritten.
        if (!chosen) return VOREL_AUTO_ENGINE;
        *guess = chosen->guess;
        return VOREL_OK;
    });
}

VOREL_API int32_t VOREL_CALL vorel_evaluate(vorel_game* game, int32_t strategy_id, int32_t threads,
                                            vorel_evaluation* figures) {
    if (!game || !figures || threads < 0) return VOREL_E_ARGUMENT;
    const std::optional<Strategy> strategy = strategy_of(strategy_id);
    if (!strategy) return VOREL_E_STRATEGY;
    return fenced([&] {
        // The whole game is played, so the limit applies to all admissible codes, not to the
        // candidates of one position.
        if (too_large_for(*strategy, game->game.admissible_codes().size())) return VOREL_E_TOO_LARGE;
        RunOptions options;
        options.threads = threads;
        const StrategyReport report = evaluate_strategy(game->game, *strategy, options);
        // A run that did not finish leaves figures untouched, so partial counts never reach the
        // caller.
        if (!report.finished) return VOREL_E_UNFINISHED;
        fill_figures(report, *figures);
        return VOREL_OK;
    });
}

// Can be called first with a null buffer and capacity 0 to learn the length, then again with room
// for length + 1 bytes. The text is built anew on each call. The game and strategy are checked in
// tree_text.
VOREL_API int32_t VOREL_CALL vorel_tree_json(vorel_game* game, int32_t strategy, char* buffer, int32_t capacity,
                                             int32_t* length) {
    if (!length || capacity < 0 || (capacity > 0 && !buffer)) return VOREL_E_ARGUMENT;
    return fenced([&] {
        std::string text;
        if (const int32_t error = tree_text(game, strategy, text)) return error;
        *length = static_cast<int32_t>(text.size());
        // length is already set at this point and leaves out the NUL: a text of 100 bytes reports
        // 100 and needs a capacity of 101.
        if (static_cast<size_t>(capacity) < text.size() + 1) return VOREL_E_BUFFER;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return VOREL_OK;
    });
}

VOREL_API int32_t VOREL_CALL vorel_tree_file(vorel_game* game, int32_t strategy, const char* path) {
    if (!path) return VOREL_E_ARGUMENT;
    return fenced([&] {
        std::string text;
        // The text is complete before the file is opened, so a failing strategy does not truncate
        // an existing file.
        if (const int32_t error = tree_text(game, strategy, text)) return error;
        std::FILE* file = std::fopen(path, "wb");
        if (!file) return VOREL_E_FILE;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // Buffered bytes may reach the disk only on closing, so a full disk can show up here after
        // fwrite succeeded. The file is closed even when the write fell short.
        const bool closed = std::fclose(file) == 0;
        return written && closed ? VOREL_OK : VOREL_E_FILE;
    });
}

// Returns string literals, which the caller must not free, and never null, even for a code it does
// not know.
VOREL_API const char* VOREL_CALL vorel_error_text(int32_t error) {
    switch (error) {
        case VOREL_OK: return "no error";
        case VOREL_AUTO_ENGINE: return "the engine's mix of strategies chooses this guess";
        case VOREL_E_ARGUMENT: return "a null pointer, or a count or id out of range";
        case VOREL_E_GAME: return "the game is outside the library's limits";
        case VOREL_E_STRATEGY: return "no strategy has this id or name";
        case VOREL_E_HISTORY: return "a guess of the history is no code, or an answer no code can give";
        case VOREL_E_INCONSISTENT: return "no code gives every answer of the history";
        case VOREL_E_BUFFER: return "the buffer is too small for the result";
        case VOREL_E_MEMORY: return "out of memory";
        case VOREL_E_FILE: return "the file could not be written";
        case VOREL_E_TOO_LARGE: return "the game is too large for this strategy or result";
        case VOREL_E_UNFINISHED: return "the strategy gave no guess";
        case VOREL_E_INTERNAL: return "an internal error of the strategy library";
        default: return "unknown error";
    }
}

}  // extern "C"
