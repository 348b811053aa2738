// Sharing a tree walk out among worker processes. Each worker is a fork of
// this process, so it has its own copy of the engine and replays histories
// into it independently; it walks the subtrees it was given and sends back
// its nodes and totals as text lines over a pipe:
//   p N                        N more secrets finished (progress)
//   n P G E T C D S            a node: parent (P >= 0 a node of this worker,
//                              else -2 - P a node of the caller), guess C,
//                              edge answer E/T, depth D, secrets S; G unused
//   h G N                      N secrets solved in G guesses
//   u N                        N secrets not solved within the limit
//   i                          the worker was interrupted
//   e MESSAGE                  the worker failed
#include <algorithm>
#include <numeric>
#include <string>

#include <fmt/format.h>

#include "evaluation.h"
#include "interrupt.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#endif

namespace vorel::app {
namespace {

void walk_here(TreeWalker& walker, std::vector<PendingNode>& pending) {
    for (PendingNode& node : pending) walker.walk(std::move(node));
}

}  // namespace

#ifdef _WIN32

bool parallel_walk_available() { return false; }

void walk_in_parallel(TreeWalker& walker, std::vector<PendingNode> pending, int32_t,
                      const std::function<TreeWalker(std::function<void(int64_t)>)>&) {
    walk_here(walker, pending);
}

#else

namespace {

// Largest subtrees first, each to the least loaded worker.
std::vector<std::vector<PendingNode>> share_out(std::vector<PendingNode> pending, int32_t jobs) {
    std::sort(pending.begin(), pending.end(),
              [](const auto& a, const auto& b) { return a.secrets.size() > b.secrets.size(); });
    std::vector<std::vector<PendingNode>> shares(static_cast<size_t>(jobs));
    std::vector<size_t> load(static_cast<size_t>(jobs), 0);
    for (PendingNode& node : pending) {
        const auto least = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[least] += node.secrets.size();
        shares[least].push_back(std::move(node));
    }
    return shares;
}

void write_all(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

[[noreturn]] void run_worker(int fd, std::vector<PendingNode> share,
                             const std::function<TreeWalker(std::function<void(int64_t)>)>& make_walker) {
    std::string out;
    try {
        TreeWalker walker = make_walker([fd](int64_t done) { write_all(fd, fmt::format("p {}\n", done)); });
        for (PendingNode& node : share) node.parent = -2 - node.parent;
        walk_here(walker, share);
        for (const TreeNode& node : walker.nodes())
            out += fmt::format("n {} 0 {} {} {} {} {}\n", node.parent, node.answer.exact, node.answer.total,
                               node.guess, node.depth, node.secrets);
        const WalkTotals& totals = walker.totals();
        for (size_t g = 0; g < totals.histogram.size(); ++g)
            if (totals.histogram[g] != 0) out += fmt::format("h {} {}\n", g, totals.histogram[g]);
        out += fmt::format("u {}\n", totals.unsolved);
        if (totals.interrupted) out += "i\n";
    } catch (const std::exception& error) {
        out += fmt::format("e {}\n", error.what());
    }
    write_all(fd, out);
    ::close(fd);
    ::_exit(0);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string buffer;
    std::vector<TreeNode> nodes;
    WalkTotals totals;
    std::string error;
};

void read_line(Worker& worker, const std::string& line, const std::function<void(int64_t)>& on_done) {
    std::istringstream in(line);
    char kind = 0;
    in >> kind;
    if (kind == 'p') {
        int64_t done = 0;
        in >> done;
        if (on_done) on_done(done);
    } else if (kind == 'n') {
        TreeNode node;
        int32_t unused = 0;
        in >> node.parent >> unused >> node.answer.exact >> node.answer.total >> node.guess >> node.depth >>
            node.secrets;
        worker.nodes.push_back(node);
    } else if (kind == 'h') {
        int32_t guesses = 0;
        int64_t count = 0;
        in >> guesses >> count;
        worker.totals.count_solved(guesses, count);
    } else if (kind == 'u') {
        in >> worker.totals.unsolved;
    } else if (kind == 'i') {
        worker.totals.interrupted = true;
    } else if (kind == 'e') {
        worker.error = line.size() > 2 ? line.substr(2) : "worker failed";
    }
}

// Reads every worker's pipe until all are closed, forwarding Ctrl-C.
void collect(std::vector<Worker>& workers, const std::function<void(int64_t)>& on_done) {
    bool forwarded = false;
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& worker : workers)
            if (worker.fd >= 0) {
                fds.push_back(pollfd{worker.fd, POLLIN, 0});
                owners.push_back(&worker);
            }
        if (fds.empty()) return;
        if (interrupt_requested() && !forwarded) {
            for (Worker& worker : workers) ::kill(worker.pid, SIGINT);
            forwarded = true;
        }
        if (::poll(fds.data(), fds.size(), 200) < 0) continue;  // EINTR: look at the flag again
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Worker& worker = *owners[i];
            char chunk[65536];
            const ssize_t n = ::read(worker.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(worker.fd);
                worker.fd = -1;
                continue;
            }
            worker.buffer.append(chunk, static_cast<size_t>(n));
            size_t start = 0;
            for (size_t end; (end = worker.buffer.find('\n', start)) != std::string::npos; start = end + 1)
                read_line(worker, worker.buffer.substr(start, end - start), on_done);
            worker.buffer.erase(0, start);
        }
    }
}

void merge(TreeWalker& walker, Worker& worker) {
    const auto base = static_cast<int32_t>(walker.nodes().size());
    for (TreeNode node : worker.nodes) {
        node.parent = node.parent >= 0 ? base + node.parent : -2 - node.parent;
        walker.nodes().push_back(node);
    }
    walker.totals().add(worker.totals);
}

}  // namespace

bool parallel_walk_available() { return true; }

void walk_in_parallel(TreeWalker& walker, std::vector<PendingNode> pending, int32_t jobs,
                      const std::function<TreeWalker(std::function<void(int64_t)>)>& make_walker) {
    jobs = std::min<int32_t>(jobs, static_cast<int32_t>(pending.size()));
    if (jobs <= 1) {
        walk_here(walker, pending);
        return;
    }
    std::fflush(nullptr);  // nothing buffered may be written twice
    std::vector<Worker> workers(static_cast<size_t>(jobs));
    auto shares = share_out(std::move(pending), jobs);
    for (size_t w = 0; w < workers.size(); ++w) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) throw std::runtime_error("cannot create a pipe for a worker");
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("cannot start a worker process");
        if (pid == 0) {
            ::close(pipe_fds[0]);
            for (size_t earlier = 0; earlier < w; ++earlier) ::close(workers[earlier].fd);
            run_worker(pipe_fds[1], std::move(shares[w]), make_walker);
        }
        ::close(pipe_fds[1]);
        workers[w].pid = pid;
        workers[w].fd = pipe_fds[0];
    }
    collect(workers, walker.options().on_done);
    std::string failure;
    for (Worker& worker : workers) {
        int status = 0;
        ::waitpid(worker.pid, &status, 0);
        if (!worker.error.empty() && failure.empty()) failure = worker.error;
        if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failure = "a worker process stopped abnormally";
        merge(walker, worker);
    }
    if (!failure.empty()) throw EngineError(failure);
}

#endif

}  // namespace vorel::app
