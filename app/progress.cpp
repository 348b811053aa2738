#include "progress.h"

#include <cstdio>

#include <fmt/format.h>

#include "code_text.h"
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
    : label_(std::move(label)), total_(total > 0 ? total : 1), enabled_(enabled && stderr_takes_redraws()) {}

Progress::~Progress() { finish(); }

void Progress::advance(int64_t done) {
    done_ += done;
    draw(false);
}

void Progress::draw(bool force) {
    if (!enabled_ || finished_) return;
    const int percent = static_cast<int>(done_ * 100 / total_);
    const auto now = std::chrono::steady_clock::now();
    // Redraw at most ten times a second.
    if (!force && now - last_draw_ < std::chrono::milliseconds(100)) return;
    last_draw_ = now;
    constexpr int bar_width = 30;
    const int filled = percent * bar_width / 100;
    const std::string frame = fmt::format("{} [{:#<{}}{:<{}}] {:3}% {}/{}", label_, "", filled, "", bar_width - filled,
                                          percent, grouped(done_), grouped(total_));
    drawn_width_ = frame.size();
    show(fmt::format("\r{}", frame));
}

void Progress::finish() {
    if (!enabled_ || finished_) return;
    // A run that told nothing of its progress (the optimal search) leaves no
    // 0% frame above its summary.
    if (done_ == 0) {
        if (last_draw_ != std::chrono::steady_clock::time_point{}) show(fmt::format("\r{:{}}\r", "", drawn_width_));
    } else {
        draw(true);
        show("\n");
    }
    finished_ = true;
}

}  // namespace vorel::app
