// Ctrl-C handling for long runs: the first SIGINT only raises a flag that the
// walk and the engine client's tick look at, so a run stops between engine
// calls and still prints what it has.
#pragma once

#include <exception>

namespace vorel::app {

// Thrown from a tick or an oracle when the user asked to stop.
struct Interrupted : std::exception {
    const char* what() const noexcept override { return "interrupted"; }
};

void install_interrupt_handler();
bool interrupt_requested();
// Throws Interrupted when a stop was requested (for use as a tick).
void throw_if_interrupted();

}  // namespace vorel::app
