// The C functions of the strategy library's WebAssembly module, which the
// page's worker calls (web/site/js/library_module.js): games, choosers and
// stepped walks as opaque handles, figures and trees as plain words in the
// module's memory. Nothing here throws: shapes outside the library's limits
// are refused before the library sees them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <vorel/strategy_library.hpp>

#include "stepped_walk.h"

namespace {

namespace library = vorel::strategy_library;

// The longest history a game of the page can have is far below this; a
// longer one is refused rather than copied.
constexpr int32_t most_steps = 1'000;

struct Player {
    Player(const library::Game& g, library::Strategy s, int32_t guess_limit) : game(g), chooser(g, s, guess_limit) {}
    const library::Game& game;
    library::Chooser chooser;
    // auto's part in the library, made on its first use: it reads the game's tree.
    std::unique_ptr<library::AutoChooser> auto_part;
};

bool shape_fits(int32_t positions, int32_t colours, int32_t max_repeat) {
    if (positions < 1 || positions > 8 || colours < 1 || colours > 20 || max_repeat < 1) return false;
    int64_t space = 1;
    for (int32_t p = 0; p < positions; ++p) space *= colours;
    // A code needs each colour at most max_repeat times: without enough
    // colours no code is admissible.
    const int64_t repeat = max_repeat < positions ? max_repeat : positions;
    return space <= library::max_library_code_space && int64_t{colours} * repeat >= positions;
}

std::optional<library::Strategy> strategy_of(int32_t number) {
    if (number < 0 || library::strategy_name(static_cast<library::Strategy>(number)).empty()) return std::nullopt;
    return static_cast<library::Strategy>(number);
}

// Steps as (guess, exact hits, colour hits) triples.
std::vector<library::Step> steps_of(const int32_t* words, int32_t count) {
    std::vector<library::Step> steps;
    for (int32_t i = 0; i < count; ++i) steps.push_back({words[3 * i], {words[3 * i + 1], words[3 * i + 2]}});
    return steps;
}

}  // namespace

extern "C" {

// The name of strategy `number` (0, 1, ...) as a NUL-terminated string; null
// past the last one.
const char* strategy_module_strategy_name(int32_t number) {
    const auto strategy = strategy_of(number);
    // The names are string literals, so their views end at a NUL.
    return strategy ? library::strategy_name(*strategy).data() : nullptr;
}

// A game's tables, or null when the shape is outside the library's limits
// or admits no code.
library::Game* strategy_module_game_new(int32_t positions, int32_t colours, int32_t max_repeat) {
    if (!shape_fits(positions, colours, max_repeat)) return nullptr;
    return new library::Game({positions, colours, max_repeat});
}

void strategy_module_game_free(library::Game* game) { delete game; }

int32_t strategy_module_admissible_count(const library::Game* game) {
    return static_cast<int32_t>(game->admissible_codes().size());
}

// A chooser of one strategy on `game`, which must outlive it; null for an
// unknown strategy or a guess limit below 0. Optimal plays the best strategy
// within `guess_limit` guesses a game (0: no limit).
Player* strategy_module_player_new(const library::Game* game, int32_t strategy, int32_t guess_limit) {
    const auto known = strategy_of(strategy);
    return known && guess_limit >= 0 ? new Player(*game, *known, guess_limit) : nullptr;
}

void strategy_module_player_free(Player* player) { delete player; }

// The strategy's guess after the `count` steps at `steps`, from the
// candidates they leave (worked out here); writes how many are left and the
// lowest of them to left[0] and left[1]. -1 when no candidate is left, a
// guess is no code of the game, the history is too long, or the strategy
// gave no guess; -2 (optimal under a guess limit) when no strategy finds
// every candidate within the guesses the limit leaves.
int32_t strategy_module_choose(Player* player, const int32_t* steps, int32_t count, int32_t* left) {
    left[0] = 0;
    left[1] = -1;
    if (count < 0 || count > most_steps) return -1;
    const std::vector<library::Step> history = steps_of(steps, count);
    std::vector<int32_t> candidates = player->game.admissible_codes();
    for (const library::Step& step : history) {
        // Any code may be guessed, admissible or not, as the engine takes it.
        if (step.guess < 0 || step.guess >= player->game.code_space()) return -1;
        candidates = player->game.filter(candidates, step.guess, step.answer);
    }
    left[0] = static_cast<int32_t>(candidates.size());
    if (candidates.empty()) return -1;
    left[1] = candidates.front();
    if (candidates.size() == 1) return candidates.front();
    return player->chooser.choose(candidates, history);
}

// auto's guess after the `count` steps at `steps` where the strategy
// library makes it (the game's shipped tree, then entropy: as the terminal's
// and the Python package's auto), whatever the player's own strategy; -1
// where the engine's mix decides, or when no candidate is left, a guess is
// no code of the game or the history is too long (the engine then says
// why).
int32_t strategy_module_auto_choose(Player* player, const int32_t* steps, int32_t count) {
    if (count < 0 || count > most_steps) return -1;
    const std::vector<library::Step> history = steps_of(steps, count);
    // Worked out here, as for strategy_module_choose, so that the chooser
    // never meets a history that leaves none.
    std::vector<int32_t> candidates = player->game.admissible_codes();
    for (const library::Step& step : history) {
        if (step.guess < 0 || step.guess >= player->game.code_space()) return -1;
        candidates = player->game.filter(candidates, step.guess, step.answer);
    }
    if (candidates.empty()) return -1;
    if (!player->auto_part) player->auto_part = std::make_unique<library::AutoChooser>(player->game);
    const std::optional<library::AutoGuess> chosen = player->auto_part->choose(history, candidates);
    return chosen ? chosen->guess : -1;
}

// A walk of every secret of the player's game with its strategy and at most
// `limit` guesses a game, choosing with the player's chooser (which must
// outlive it); null for a limit below 1.
vorel::web::SteppedWalk* strategy_module_walk_new(Player* player, int32_t limit, int32_t keep_tree) {
    if (limit < 1) return nullptr;
    return new vorel::web::SteppedWalk(player->game, player->chooser, limit, keep_tree != 0);
}

void strategy_module_walk_free(vorel::web::SteppedWalk* walk) { delete walk; }

// Walks on for about `milliseconds`: 0 while there is more to walk, 1 once
// finished, -1 when the strategy failed, -2 when no strategy finds every
// secret within the player's guess limit.
int32_t strategy_module_walk_step(vorel::web::SteppedWalk* walk, double milliseconds) {
    walk->step(milliseconds);
    if (walk->beyond_limit()) return -2;
    return walk->failed() ? -1 : walk->over() ? 1 : 0;
}

// Writes secrets done, unsolved, then the secrets found with 1, 2, ...
// guesses to figures[0 .. capacity-1] (as doubles: exact to 2^53); returns
// how many words the whole list takes.
int32_t strategy_module_walk_figures(const vorel::web::SteppedWalk* walk, double* figures, int32_t capacity) {
    std::vector<double> all{static_cast<double>(walk->secrets_done()), static_cast<double>(walk->unsolved())};
    const auto& histogram = walk->histogram();
    for (size_t g = 1; g < histogram.size(); ++g) all.push_back(static_cast<double>(histogram[g]));
    for (size_t i = 0; i < all.size() && i < static_cast<size_t>(capacity); ++i) figures[i] = all[i];
    return static_cast<int32_t>(all.size());
}

// The kept tree: nodes in the order they were walked, five words each (see
// WalkNode); the count is written to count[0].
const vorel::web::WalkNode* strategy_module_walk_nodes(const vorel::web::SteppedWalk* walk, int32_t* count) {
    count[0] = static_cast<int32_t>(walk->nodes().size());
    return walk->nodes().data();
}

}  // extern "C"
