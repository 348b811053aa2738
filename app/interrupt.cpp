/*
 * Keeps a stop request as a signal number that handlers write and ordinary code polls, since a
 * handler may do little more than set a volatile sig_atomic_t. Nothing here clears it, so a
 * request stands until the process ends.
 */
#include "interrupt.h"

#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

namespace vorel::app {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_stop_signal(int signal) { g_signal = signal; }

#ifndef _WIN32
volatile std::sig_atomic_t g_front_end = 0;
volatile std::sig_atomic_t g_foreign_signal = 0;

extern "C" void on_worker_stop_signal(int signal, siginfo_t* info, void*) {
    // si_pid names a sender only for SI_USER, so a terminal's Ctrl-C, raised by the kernel, counts
    // as foreign. This is stored before g_signal so that whoever sees the stop also sees its
    // origin.
    if (info == nullptr || info->si_code != SI_USER || info->si_pid != g_front_end) g_foreign_signal = signal;
    g_signal = signal;
}

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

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
    for (const int signal : stop_signals) sigaction(signal, &action, nullptr);
#endif
}

#ifndef _WIN32
void install_worker_interrupt_handler(int front_end) {
    // Set before the handlers go in, as they compare senders with it.
    g_front_end = front_end;
    struct sigaction action {};
    action.sa_sigaction = on_worker_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    for (const int signal : stop_signals) sigaction(signal, &action, nullptr);
}

int foreign_stop_signal() { return g_foreign_signal; }
#endif

bool interrupt_requested() { return g_signal != 0; }

int interrupted_exit_status() { return 128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGINT); }

void throw_if_interrupted() {
    if (interrupt_requested()) throw Interrupted{};
}

}  // namespace vorel::app
