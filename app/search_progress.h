// The engine's long guess searches on stderr: before a search whose size
// makes it run far beyond a minute, a warning that says so; on a terminal,
// once a search has run for a second, a line with how far it has come and
// how long it should still take, rewritten in place and erased at its end.
#pragma once

#include <chrono>
#include <string>

#include "engine_client.h"

namespace vorel::app {

// A compared pair of codes costs about a nanosecond with the vector kernels.
inline constexpr double seconds_per_pair = 1e-9;
// Searches expected to run longer than this are announced.
inline constexpr double long_search_seconds = 600;

// "about 40 minutes", "about 3 hours"
std::string duration_text(double seconds);

class SearchProgress final : public SearchObserver {
public:
    SearchProgress();
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;
    ~SearchProgress() { search_ended(); }

    void search_started(const SearchSize& size) override;
    void search_advanced(int64_t calls) override;
    void search_ended() override;

private:
    using Clock = std::chrono::steady_clock;

    bool terminal_;
    SearchSize size_;
    Clock::time_point started_{};
    Clock::time_point drawn_{};
    bool shown_ = false;  // a progress line is on the terminal
};

}  // namespace vorel::app
