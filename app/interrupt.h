// Ctrl-C handling for long runs: the first SIGINT only raises a flag that the
// walk and the engine client's tick look at, so a run stops between engine
// calls and still prints what it has.
#pragma once

namespace vorel::app {

void install_interrupt_handler();
bool interrupt_requested();
// Throws Interrupted when a stop was requested (for use as a tick).
void throw_if_interrupted();

}  // namespace vorel::app
