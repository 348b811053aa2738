// How a command fails, and the exit status each failure gives.
#pragma once

#include <stdexcept>

namespace vorel::app {

// Wrong input from the user: one line on stderr.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitEngineError = 3;
inline constexpr int kExitInterrupted = 130;

}  // namespace vorel::app
