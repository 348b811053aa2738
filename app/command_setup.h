// What the commands share before a game begins: the common options checked
// and turned into session settings, the seed, the secret, and for `solve`
// and `play` the engine and the game, seeded so that a run can be replayed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "code_text.h"
#include "commands.h"
#include "engine_client.h"
#include "game_session.h"
#include "search_progress.h"
#include "strategy.h"

namespace vorel::app {

struct Prepared {
    SessionOptions session;
    Strategy strategy;
    CodeFormat format;
    int32_t limit = 0;
    uint32_t seed = 0;  // given, or fresh: of every random draw of the run
};
// Throws BadInput for options outside what the game and the engine allow.
Prepared prepare(const CommonOptions& options, int32_t default_limit);

// The code typed as a secret; throws BadInput when it is no admissible code.
int32_t secret_from_text(const GameShape& shape, const std::string& text);
// An admissible code drawn uniformly with the seed (equal seeds, equal secrets).
int32_t draw_secret(const GameShape& shape, uint32_t seed);

// The engine and the one game of a `solve` or `play`: the engine's
// randomness set and seeded from the options, long searches shown, stopped
// on Ctrl-C.
struct CommandGame {
    CommandGame(const CommonOptions& options, int32_t default_limit);
    CommandGame(const CommandGame&) = delete;
    CommandGame& operator=(const CommandGame&) = delete;

    Prepared prepared;
    SearchProgress progress;
    EngineClient engine;
    GameSession session;
};

}  // namespace vorel::app
