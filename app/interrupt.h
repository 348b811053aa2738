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
#ifndef _WIN32
// In a worker process of the front end (whose process id is `front_end`):
// a stop signal still raises the flag, and one that the front end did not
// send is remembered too. The front end asks its workers to stop only when it
// stops itself; a worker stopped from elsewhere holds partial figures that
// the front end must not take for a finished share of the walk.
void install_worker_interrupt_handler(int front_end);
// The stop signal that reached this worker from elsewhere than the front end
// (a terminal's Ctrl-C, a kill aimed at the worker), or 0.
int foreign_stop_signal();
#endif
bool interrupt_requested();
// 128 + the signal that asked to stop (130, as after Ctrl-C, when none did).
int interrupted_exit_status();
// Throws Interrupted when a stop was requested (for use as a tick).
void throw_if_interrupted();

}  // namespace vorel::app
