#include "engine/engine_state.h"

namespace vorel {

// Constant-initialised, so it lives in zero-filled storage and no code runs at load.
constinit EngineState engine{};

}  // namespace vorel
