#include "engine/engine_state.h"

#include <memory>

namespace vorel {

// Constant-initialised, so it lives in zero-filled storage and no code runs at load.
constinit EngineState engine{};

// Built in place: an assignment from a temporary would put a second state,
// some 16 MB, on the stack.
void reset_engine_state() { std::construct_at(&engine); }

}  // namespace vorel
