#include "progress.h"

#include <cstdio>

#include <fmt/format.h>

#include "terminal.h"

namespace vorel::app {
namespace {

// Progress is only shown: a stderr that cannot be written must not end the run.
void show(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

Progress::Progress(std::string label, int64_t total, bool enabled)
    : label_(std::move(label)), total_(total > 0 ? total : 1), enabled_(enabled), terminal_(is_terminal(2)) {}

Progress::~Progress() { finish(); }

void Progress::advance(int64_t done) {
    done_ += done;
    draw(false);
}

void Progress::draw(bool force) {
    if (!enabled_ || finished_) return;
    const int percent = static_cast<int>(done_ * 100 / total_);
    const auto now = std::chrono::steady_clock::now();
    if (terminal_) {
        // Redraw at most ten times a second.
        if (!force && now - last_draw_ < std::chrono::milliseconds(100)) return;
        last_draw_ = now;
        constexpr int kWidth = 30;
        const int filled = percent * kWidth / 100;
        show(fmt::format("\r{} [{:#<{}}{:<{}}] {:3}% {}/{}", label_, "", filled, "", kWidth - filled, percent, done_,
                         total_));
    } else {
        // Plain text: one line per tenth.
        if (!force && percent / 10 == last_percent_ / 10) return;
        show(fmt::format("{}: {}% ({}/{})\n", label_, percent, done_, total_));
    }
    last_percent_ = percent;
}

void Progress::finish() {
    if (!enabled_ || finished_) return;
    if (terminal_ || static_cast<int>(done_ * 100 / total_) != last_percent_) draw(true);
    if (terminal_) show("\n");
    finished_ = true;
}

}  // namespace vorel::app
