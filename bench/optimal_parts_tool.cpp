// The optimal search on the parts one opening guess leaves, each part a
// position of its own with a time budget: how far the bounds get within it.
// A fixed budget on a fixed set of positions compares two builds of the
// search where the whole game is out of reach.
//
//   vorel_optimal_parts -n 4 -q 10 -k 1 --threads 8 --seconds 60 [--min 100] [--max 2000]
//
// One line a part, by answer: its codes, the plain floor, the expected-size
// total (an upper bound), then the exact cost or the bounds reached, and the
// seconds taken. The sum of the lines and the opening guess itself bound the
// whole game.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "strategy_library/game_codes.h"
#include "strategy_library/optimal_driver.h"
#include "strategy_library/optimal_search.h"

namespace vorel::strategy_library::detail {
namespace {

struct Options {
    int32_t positions = 4, colours = 10, repeat = 1, threads = 1;
    double seconds = 60;
    size_t min_size = 3, max_size = 1u << 30;
    int32_t opening = 0;  // rank
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (flag == "-n") o.positions = static_cast<int32_t>(value);
        if (flag == "-q") o.colours = static_cast<int32_t>(value);
        if (flag == "-k") o.repeat = static_cast<int32_t>(value);
        if (flag == "--threads") o.threads = static_cast<int32_t>(value);
        if (flag == "--seconds") o.seconds = std::strtod(argv[i + 1], nullptr);
        if (flag == "--min") o.min_size = static_cast<size_t>(value);
        if (flag == "--max") o.max_size = static_cast<size_t>(value);
        if (flag == "--opening") o.opening = static_cast<int32_t>(value);
    }
    return o;
}

// Raises `stop` after `seconds` unless cancelled first.
class Timer {
public:
    Timer(std::atomic<bool>& stop, double seconds)
        : thread_([this, &stop, seconds] {
              std::unique_lock<std::mutex> hold(lock_);
              if (!wake_.wait_for(hold, std::chrono::duration<double>(seconds), [this] { return done_; }))
                  stop.store(true);
          }) {}
    ~Timer() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// Processor seconds of every thread so far: steadier than the clock on a shared machine.
double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int run(const Options& o) {
    const GameCodes game(o.positions, o.colours, o.repeat);
    OptimalSearch helper(game, nullptr, 0);
    std::vector<int32_t> all(game.codes().size());
    for (size_t r = 0; r < all.size(); ++r) all[r] = static_cast<int32_t>(r);
    const std::vector<int32_t> history = {game.codes()[static_cast<size_t>(o.opening)]};
    int64_t lower_sum = static_cast<int64_t>(all.size()), upper_sum = lower_sum;
    double seconds_sum = 0;
    for (const std::vector<int32_t>& part : helper.parts(all, o.opening)) {
        const int64_t floor = helper.part_floor(part, no_depth_limit);
        if (part.size() < o.min_size || part.size() > o.max_size) continue;
        std::atomic<bool> stop{false};
        OptimalRun options;
        options.threads = o.threads;
        options.stop = &stop;
        const auto start = std::chrono::steady_clock::now();
        const double processor_start = processor_seconds();
        OptimalProof proof;
        {
            const Timer timer(stop, o.seconds);
            proof = prove_optimal(game, part, history, options);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds_sum += seconds;
        const double processor = processor_seconds() - processor_start;
        const int32_t answer = game.cell(o.opening, part[0]);
        if (proof.finished) {
            std::printf(
                "answer %d.%d  %5zu codes  floor %6lld  exact %6lld  worst %d  %8.2f s (processor %.1f s, %lld nodes)\n",
                answer % 16, answer / 16 - answer % 16, part.size(), static_cast<long long>(floor),
                static_cast<long long>(proof.total), proof.tree.worst_case, seconds, processor,
                static_cast<long long>(proof.nodes));
            lower_sum += proof.total;
            upper_sum += proof.total;
        } else {
            std::printf(
                "answer %d.%d  %5zu codes  floor %6lld  between %6lld and %6lld  %8.2f s (processor %.1f s, %lld nodes)\n",
                answer % 16, answer / 16 - answer % 16, part.size(), static_cast<long long>(floor),
                static_cast<long long>(proof.lower), static_cast<long long>(proof.upper), seconds, processor,
                static_cast<long long>(proof.nodes));
            lower_sum += std::max(proof.lower, floor);
            upper_sum += proof.upper;
        }
        std::fflush(stdout);
    }
    std::printf("parts searched: between %lld and %lld with the opening, %.2f s\n", static_cast<long long>(lower_sum),
                static_cast<long long>(upper_sum), seconds_sum);
    return 0;
}

}  // namespace
}  // namespace vorel::strategy_library::detail

int main(int argc, char** argv) {
    return vorel::strategy_library::detail::run(vorel::strategy_library::detail::parse(argc, argv));
}
