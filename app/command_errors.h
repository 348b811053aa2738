// How a command fails, and the exit status each failure gives.
#pragma once

#include <stdexcept>

namespace vorel::app {

// A command line that asks for something impossible (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Input typed during the run that it cannot go on with (exit status 1).
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;  // bad input, an engine fault, output that could not be written
inline constexpr int exit_usage = 2;
// Stopped by a signal: interrupted_exit_status() (interrupt.h), 130 after Ctrl-C.

}  // namespace vorel::app
