// Progress of a long run on stderr: a bar rewritten in place, shown only
// on a terminal (logs and pipes get nothing).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "terminal.h"

namespace vorel::app {

class Progress {
public:
    Progress(std::string label, int64_t total, bool enabled);
    ~Progress();
    void advance(int64_t done);
    void finish();

private:
    void draw(bool force);

    std::string label_;
    int64_t total_;
    int64_t done_ = 0;
    bool enabled_;
    bool finished_ = false;
    std::chrono::steady_clock::time_point last_draw_{};
    size_t drawn_width_ = 0;  // of the last frame drawn
};

}  // namespace vorel::app
