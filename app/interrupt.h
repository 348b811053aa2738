// Stopping a long run: SIGINT (Ctrl-C), and on POSIX systems SIGTERM and
// SIGHUP, only raise a flag that the walk, the engine client's tick and the
// input reader look at, so that a run stops between engine calls, still
// prints what it has, and ends with exit status 128 + the signal.
#pragma once

#include <exception>

namespace vorel::app {

// Thrown from a tick or an oracle when the user asked to stop.
struct Interrupted : std::exception {
    const char* what() const noexcept override { return "interrupted"; }
};

void install_interrupt_handler();
bool interrupt_requested();
// 128 + the signal that asked to stop (130, as after Ctrl-C, when none did).
int interrupted_exit_status();
// Throws Interrupted when a stop was requested (for use as a tick).
void throw_if_interrupted();

}  // namespace vorel::app
