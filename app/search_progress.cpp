/*
 * Turns the callbacks of a guess search into text on stderr. The start callback stores the size
 * and the clock that later percentages and time estimates are measured from, so it has to come
 * before any advance. The flag shown_ links the other two: drawing a line sets it, and ending the
 * search erases the line and clears it, which makes a second end, such as the destructor's,
 * harmless.
 */
#include "search_progress.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "terminal.h"

namespace vorel::app {
namespace {

constexpr auto quiet_start = std::chrono::seconds(1);             // shorter searches show nothing
constexpr auto redraw_interval = std::chrono::milliseconds(200);  // at most five lines a second
constexpr size_t line_width = 72;

// Only shown: a stderr that cannot be written must not end the search.
void show(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string duration_text(double seconds) {
    const auto about = [](double value, const char* unit) {
        const auto rounded = static_cast<int64_t>(value + 0.5);
        return fmt::format("about {} {}{}", rounded, unit, rounded == 1 ? "" : "s");
    };
    // Each larger unit takes over at one and a half of itself, so rounding gives at least 2 there:
    // 89 seconds stay seconds, 90 become "about 2 minutes".
    if (seconds < 90) return about(seconds, "second");
    if (seconds < 90 * 60) return about(seconds / 60, "minute");
    if (seconds < 36 * 3600) return about(seconds / 3600, "hour");
    return about(seconds / 86400, "day");
}

SearchProgress::SearchProgress() : terminal_(stderr_takes_redraws()) {}

void SearchProgress::search_started(const SearchSize& size) {
    size_ = size;
    started_ = Clock::now();
    // The warning does not depend on terminal_, so logs get it too. It takes more than 6e11 pairs;
    // 2.4e12 are announced as about 40 minutes.
    const double expected = static_cast<double>(size.pairs) * seconds_per_pair;
    if (expected > long_search_seconds)
        show(fmt::format("vorel: this search compares up to {:.1e} pairs of codes and may take {}; Ctrl-C stops it\n",
                         static_cast<double>(size.pairs), duration_text(expected)));
}

void SearchProgress::search_advanced(int64_t calls) {
    // Zero calls would divide by zero in the estimate below.
    if (!terminal_ || calls <= 0) return;
    const auto now = Clock::now();
    if (now - started_ < quiet_start || (shown_ && now - drawn_ < redraw_interval)) return;
    drawn_ = now;
    shown_ = true;
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    // If more calls arrive than were announced, the line stays at 100% with nothing left instead
    // of a negative time. Otherwise the pace so far is extended: 250 of 1000 calls in 2 seconds
    // leave 2 * 750 / 250 = 6 seconds.
    const int64_t most = std::max(size_.most_calls, calls);
    const double left = elapsed * static_cast<double>(most - calls) / static_cast<double>(calls);
    const double done = 100.0 * static_cast<double>(calls) / static_cast<double>(most);
    std::string line = fmt::format("searching: {:5.1f}%, {} left (Ctrl-C stops it)", done, duration_text(left));
    // The fixed width overwrites the rest of a longer earlier line, and search_ended blanks the
    // same width.
    line.resize(line_width, ' ');
    show("\r" + line);
}

void SearchProgress::search_ended() {
    if (!shown_) return;
    shown_ = false;
    show("\r" + std::string(line_width, ' ') + "\r");
}

}  // namespace vorel::app
