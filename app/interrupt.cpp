#include "interrupt.h"

#include <csignal>
#include <initializer_list>

#ifndef _WIN32
#include <signal.h>
#endif

namespace vorel::app {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_stop_signal(int signal) { g_signal = signal; }

}  // namespace

void install_interrupt_handler() {
#ifdef _WIN32
    std::signal(SIGINT, on_stop_signal);
#else
    // Without SA_RESTART a read from the terminal ends with EINTR, so that a
    // prompt waiting for input notices the stop too.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

bool interrupt_requested() { return g_signal != 0; }

int interrupted_exit_status() { return 128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGINT); }

void throw_if_interrupted() {
    if (interrupt_requested()) throw Interrupted{};
}

}  // namespace vorel::app
