#include "interrupt.h"

#include <csignal>

namespace vorel::app {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

}  // namespace

void install_interrupt_handler() { std::signal(SIGINT, on_interrupt); }

bool interrupt_requested() { return g_interrupted != 0; }

void throw_if_interrupted() {
    if (interrupt_requested()) throw Interrupted{};
}

}  // namespace vorel::app
