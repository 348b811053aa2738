// Sharing a tree walk out among worker processes. Each worker is a fork of
// this process, so it has its own copy of the engine and replays histories
// into it independently. Work is handed out through a queue in shared memory:
// a task is a history (the secrets that reach it are the ones that fit it);
// a worker that takes a big task searches only its node and queues the
// children, so that no single subtree holds up the end of the walk; smaller
// tasks are walked whole. Each worker sends back its nodes and totals as text
// lines over a pipe:
//   p N              N more secrets finished (progress)
//   n K G E T D S    a node with the key K of its parent (-1 for the root),
//                    guess G, edge answer E/T, depth D, secrets S; a
//                    worker's nodes are numbered from 0 in the order sent
//   h G N            N secrets solved in G guesses
//   u N              N secrets not solved within the limit
//   i S              the worker stopped early: the front end asked it to
//                    (S = 0), or signal S reached it from elsewhere
//   e MESSAGE        the worker failed
//   x                the worker's last line: everything was sent
// A worker that dies without its last line fails the walk at once: the others
// are stopped, so no task count waits for ever on a task the dead one held.
// So does a worker stopped by a signal the front end did not send (a kill
// aimed at it alone): its share of the walk is partial, and the front end,
// not being interrupted itself, would report the others' figures as those of
// an interrupted run. A signal to the whole process group (Ctrl-C at the
// terminal, timeout(1)) reaches the front end too, and is its own stop.
// No worker outlives the walk: on Linux each dies with its parent, elsewhere
// it stops at its next look at the queue, and the parent kills and reaps
// every worker still running whichever way the walk ends.
#include "parallel_walk.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include <fmt/format.h>

#include "interrupt.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#endif

namespace vorel::app {

#ifdef _WIN32

bool parallel_walk_available() { return false; }

void walk_in_parallel(TreeWalker& walker, PendingNode root, int32_t, const WalkerFactory&) {
    walker.walk(std::move(root));
}

#else

namespace {

constexpr int32_t task_turns = 16;  // deeper nodes are always walked where they are met
constexpr int32_t queue_capacity = 1 << 15;
constexpr int32_t tasks_per_job = 8;  // tasks bigger than secrets / (jobs x this) are split

// A node's key names it across processes: the worker that recorded it and
// its number there.
int64_t node_key(int32_t worker, int32_t local) { return (int64_t{worker} << 32) | static_cast<uint32_t>(local); }

struct Task {
    int64_t parent_key;
    int64_t secrets;  // how many reach it: the biggest task is handed out first
    int32_t turns;
    Answer answer;
    Turn history[task_turns];
};

// What a worker asking for work gets.
enum class Next { task, walk_over, stop };

// Lives in memory shared by all workers; std::atomic<int32_t> is lock-free
// here, so it works across processes.
struct TaskQueue {
    std::atomic<int32_t> lock;
    int32_t head;
    int32_t tail;
    int32_t busy;                 // workers holding a task; new tasks may still come from them
    std::atomic<int32_t> failed;  // a worker gave up: the others stop too
    pid_t parent;                 // the process that started the workers; a worker whose parent changed stops
    Task tasks[queue_capacity];

    void acquire() {
        while (lock.exchange(1, std::memory_order_acquire) != 0) std::this_thread::yield();
    }
    void release() { lock.store(0, std::memory_order_release); }
    bool push(const Task& task) {
        acquire();
        const bool room = tail < queue_capacity;
        if (room) tasks[tail++] = task;
        release();
        return room;
    }
    // The walk is over when nothing is queued and nobody can add more; a
    // worker stops before that when asked to, or when the walk has failed.
    // The biggest task goes first, so that the walk does not end waiting on
    // one big subtree taken late while the other workers have nothing left.
    Next take(Task& task) {
        for (;;) {
            acquire();
            if (head < tail && failed.load() == 0) {
                int32_t biggest = head;
                for (int32_t i = head + 1; i < tail; ++i)
                    if (tasks[i].secrets > tasks[biggest].secrets) biggest = i;
                std::swap(tasks[biggest], tasks[head]);
                task = tasks[head++];
                ++busy;
                release();
                return Next::task;
            }
            const bool over = busy == 0;
            release();
            if (over) return Next::walk_over;
            if (interrupt_requested() || failed.load() != 0 || ::getppid() != parent) return Next::stop;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void done() {
        acquire();
        --busy;
        release();
    }
};

void write_all(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

// A worker's finished secrets, sent a few times a second rather than one
// line per secret: with many workers the lines would cost the front end,
// which reads them all, more than the walk it shows.
class ProgressBatch {
public:
    explicit ProgressBatch(int fd) : fd_(fd) {}
    void add(int64_t done) {
        pending_ += done;
        const auto now = std::chrono::steady_clock::now();
        if (now - sent_ >= std::chrono::milliseconds(50)) send(now);
    }
    void flush() {
        if (pending_ != 0) send(std::chrono::steady_clock::now());
    }

private:
    void send(std::chrono::steady_clock::time_point now) {
        write_all(fd_, fmt::format("p {}\n", pending_));
        pending_ = 0;
        sent_ = now;
    }

    int fd_;
    int64_t pending_ = 0;
    std::chrono::steady_clock::time_point sent_ = std::chrono::steady_clock::now();
};

class Worker {
public:
    Worker(int32_t index, int fd, TaskQueue& queue, const PendingNode& root, int64_t split_above,
           const WalkerFactory& make_walker)
        : index_(index),
          fd_(fd),
          queue_(queue),
          root_(root),
          split_above_(split_above),
          progress_(std::make_shared<ProgressBatch>(fd)),
          walker_(make_walker([progress = progress_](int64_t done) { progress->add(done); })) {}

    [[noreturn]] void run() {
        std::string out;
        try {
            Task task;
            while (!walker_.totals().interrupted) {
                const Next next = queue_.take(task);
                if (next == Next::walk_over) break;
                // Tasks may be left in the queue: this worker's share is partial.
                if (next == Next::stop) {
                    walker_.totals().interrupted = true;
                    break;
                }
                // The task counts as held until done, also when it throws.
                struct Held {
                    TaskQueue& queue;
                    ~Held() { queue.done(); }
                } held{queue_};
                work_on(task);
            }
            progress_->flush();
            out = results();
        } catch (const std::exception& error) {
            queue_.failed.store(1);
            out = fmt::format("e {}\n", error.what());
        }
        out += "x\n";
        write_all(fd_, out);
        ::close(fd_);
        ::_exit(0);
    }

private:
    // The secrets of `from` that fit `turns`, in their order.
    std::vector<int32_t> fitting(const std::vector<int32_t>& from, std::span<const Turn> turns) const {
        const GameShape& shape = walker_.options().shape;
        std::vector<int32_t> kept;
        for (const int32_t secret : from) {
            const bool fits = std::all_of(turns.begin(), turns.end(),
                                          [&](const Turn& t) { return score(shape, t.guess, secret) == t.answer; });
            if (fits) kept.push_back(secret);
        }
        return kept;
    }

    const std::vector<int32_t>& under_first_answer(const Turn& first) {
        const auto key = std::make_tuple(first.guess, first.answer.exact_hits, first.answer.total_hits);
        auto found = first_answer_secrets_.find(key);
        if (found == first_answer_secrets_.end())
            found = first_answer_secrets_.emplace(key, fitting(root_.secrets, std::span(&first, 1))).first;
        return found->second;
    }

    PendingNode node_of(const Task& task) {
        PendingNode node;
        node.history.assign(task.history, task.history + task.turns);
        node.answer = task.answer;
        node.secrets = node.history.empty()
                           ? root_.secrets
                           : fitting(under_first_answer(node.history.front()), std::span(node.history).subspan(1));
        // Parents outside this worker are kept apart by a negative number.
        node.parent = task.parent_key < 0 ? -1 : -2 - static_cast<int32_t>(foreign_parents_.size());
        if (task.parent_key >= 0) foreign_parents_.push_back(task.parent_key);
        return node;
    }

    void work_on(const Task& task) {
        PendingNode node = node_of(task);
        if (static_cast<int64_t>(node.secrets.size()) <= split_above_) {
            walker_.walk(std::move(node));
            return;
        }
        std::vector<PendingNode> children;
        try {
            children = walker_.expand(std::move(node));
        } catch (const Interrupted&) {
            walker_.totals().interrupted = true;
            return;
        }
        for (PendingNode& child : children) {
            if (!(child.history.size() <= task_turns && child.secrets.size() > 1 && queue_.push(task_of(child))))
                walker_.walk(std::move(child));
        }
    }

    Task task_of(const PendingNode& node) const {
        Task task{};
        task.parent_key = node_key(index_, node.parent);
        task.secrets = static_cast<int64_t>(node.secrets.size());
        task.turns = static_cast<int32_t>(node.history.size());
        task.answer = node.answer;
        std::copy(node.history.begin(), node.history.end(), task.history);
        return task;
    }

    std::string results() const {
        std::string out;
        for (const TreeNode& node : walker_.nodes()) {
            const int64_t parent_key = node.parent == -1  ? -1
                                       : node.parent < -1 ? foreign_parents_[static_cast<size_t>(-2 - node.parent)]
                                                          : node_key(index_, node.parent);
            out += fmt::format("n {} {} {} {} {} {}\n", parent_key, node.guess, node.answer.exact_hits,
                               node.answer.total_hits, node.depth, node.secrets);
        }
        const WalkTotals& totals = walker_.totals();
        for (size_t g = 0; g < totals.histogram.size(); ++g)
            if (totals.histogram[g] != 0) out += fmt::format("h {} {}\n", g, totals.histogram[g]);
        out += fmt::format("u {}\n", totals.unsolved);
        if (totals.interrupted) out += fmt::format("i {}\n", foreign_stop_signal());
        return out;
    }

    int32_t index_;
    int fd_;
    TaskQueue& queue_;
    const PendingNode& root_;
    int64_t split_above_;
    std::shared_ptr<ProgressBatch> progress_;
    TreeWalker walker_;
    std::vector<int64_t> foreign_parents_;
    // The secrets under each answer to the first guess, kept for the tasks
    // below it: a task's secrets are found from those, not from every secret.
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<int32_t>> first_answer_secrets_;
};

struct Channel {
    pid_t pid = -1;  // -1 once reaped
    int fd = -1;
    bool ended = false;  // its last line arrived
    std::string buffer;
    std::vector<std::pair<int64_t, TreeNode>> nodes;  // parent key, node
    WalkTotals totals;
    std::string error;
    int foreign_signal = 0;  // the signal from elsewhere that stopped it, if one did
};

// The numbers of a line, read one after another; one that is missing or
// malformed reads as 0, and so do all after it. A walk of millions of nodes
// sends as many lines, which the front end reads alone while the workers end.
class LineFields {
public:
    explicit LineFields(std::string_view text) : rest_(text) {}

    template <typename Number>
    LineFields& operator>>(Number& value) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        value = 0;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (error != std::errc()) {
            value = 0;
            rest_ = {};
        } else {
            rest_.remove_prefix(static_cast<size_t>(end - rest_.data()));
        }
        return *this;
    }

private:
    std::string_view rest_;
};

void read_line(Channel& channel, std::string_view line, const std::function<void(int64_t)>& on_done) {
    const char kind = line.empty() ? '\0' : line.front();
    LineFields in(line.substr(line.empty() ? 0 : 1));
    if (kind == 'p') {
        int64_t done = 0;
        in >> done;
        if (on_done) on_done(done);
    } else if (kind == 'n') {
        int64_t parent_key = 0;
        TreeNode node;
        in >> parent_key >> node.guess >> node.answer.exact_hits >> node.answer.total_hits >> node.depth >>
            node.secrets;
        channel.nodes.emplace_back(parent_key, node);
    } else if (kind == 'h') {
        int32_t guesses = 0;
        int64_t count = 0;
        in >> guesses >> count;
        channel.totals.count_solved(guesses, count);
    } else if (kind == 'u') {
        in >> channel.totals.unsolved;
    } else if (kind == 'i') {
        channel.totals.interrupted = true;
        in >> channel.foreign_signal;
    } else if (kind == 'e') {
        channel.error = line.size() > 2 ? std::string(line.substr(2)) : "worker failed";
    } else if (kind == 'x') {
        channel.ended = true;
    }
}

std::string signal_name(int signal) { return fmt::format("signal {} ({})", signal, ::strsignal(signal)); }

// What became of a worker that exited without sending everything.
std::string fate(int status) {
    if (WIFSIGNALED(status)) return "was killed by " + signal_name(WTERMSIG(status));
    if (WIFEXITED(status)) return fmt::format("exited with status {} before sending its results", WEXITSTATUS(status));
    return "stopped abnormally";
}

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The workers of one walk. Whichever way the walk ends (finished, failed,
// an exception), none is left running: the ones not yet reaped are killed.
class WorkerGroup {
public:
    explicit WorkerGroup(size_t jobs) : channels_(jobs) {}
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;
    ~WorkerGroup() {
        for (Channel& channel : channels_) {
            if (channel.fd >= 0) ::close(channel.fd);
            if (channel.pid > 0) {
                ::kill(channel.pid, SIGKILL);
                reap(channel.pid);
            }
        }
    }

    std::vector<Channel>& channels() { return channels_; }

    // A worker's pipe was closed: it has ended, or died. Throws when it did
    // not send its last line, or was stopped while the front end was not, so
    // that the others are stopped at once.
    void ended(size_t w) {
        Channel& channel = channels_[w];
        ::close(channel.fd);
        channel.fd = -1;
        const int status = reap(channel.pid);
        channel.pid = -1;
        const bool clean = channel.ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!clean) abandon(w, fate(status));
        if (!channel.error.empty()) throw EngineError(channel.error);
        if (channel.foreign_signal != 0 && !interrupt_requested())
            abandon(w, "was stopped by " + signal_name(channel.foreign_signal));
    }

    void interrupt_all() {
        for (const Channel& channel : channels_)
            if (channel.pid > 0) ::kill(channel.pid, SIGINT);
    }

private:
    [[noreturn]] void abandon(size_t w, const std::string& fate) const {
        throw std::runtime_error(
            fmt::format("worker process {} of {} {}; the evaluation is abandoned", w + 1, channels_.size(), fate));
    }

    std::vector<Channel> channels_;
};

// Reads every worker's pipe until all are closed, forwarding Ctrl-C.
void collect(WorkerGroup& group, const std::function<void(int64_t)>& on_done) {
    bool forwarded = false;
    std::vector<Channel>& channels = group.channels();
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<size_t> owners;
        for (size_t w = 0; w < channels.size(); ++w)
            if (channels[w].fd >= 0) {
                fds.push_back(pollfd{channels[w].fd, POLLIN, 0});
                owners.push_back(w);
            }
        if (fds.empty()) return;
        if (interrupt_requested() && !forwarded) {
            group.interrupt_all();
            forwarded = true;
        }
        if (::poll(fds.data(), fds.size(), 200) < 0) continue;  // EINTR: look at the flag again
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Channel& channel = channels[owners[i]];
            char chunk[65536];
            const ssize_t n = ::read(channel.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                group.ended(owners[i]);
                continue;
            }
            channel.buffer.append(chunk, static_cast<size_t>(n));
            size_t start = 0;
            for (size_t end; (end = channel.buffer.find('\n', start)) != std::string::npos; start = end + 1)
                read_line(channel, std::string_view(channel.buffer).substr(start, end - start), on_done);
            channel.buffer.erase(0, start);
        }
    }
}

// Gives every worker's nodes a place in the walker's list and links them to
// their parents by key.
void merge(TreeWalker& walker, std::vector<Channel>& channels) {
    std::vector<int32_t> base(channels.size());
    auto next = static_cast<int32_t>(walker.nodes().size());
    for (size_t w = 0; w < channels.size(); ++w) {
        base[w] = next;
        next += static_cast<int32_t>(channels[w].nodes.size());
    }
    for (Channel& channel : channels) {
        for (auto& [parent_key, node] : channel.nodes) {
            node.parent = parent_key < 0 ? -1
                                         : base[static_cast<size_t>(parent_key >> 32)] +
                                               static_cast<int32_t>(parent_key & 0xFFFFFFFF);
            walker.nodes().push_back(node);
        }
        walker.totals().add(channel.totals);
    }
}

// The queue in memory shared with the workers, unmapped when the walk ends.
class SharedQueue {
public:
    SharedQueue() {
        memory_ = ::mmap(nullptr, sizeof(TaskQueue), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory_ == MAP_FAILED) throw std::runtime_error("cannot share memory with worker processes");
        queue_ = new (memory_) TaskQueue{};
    }
    SharedQueue(const SharedQueue&) = delete;
    SharedQueue& operator=(const SharedQueue&) = delete;
    ~SharedQueue() { ::munmap(memory_, sizeof(TaskQueue)); }
    TaskQueue& operator*() { return *queue_; }

private:
    void* memory_;
    TaskQueue* queue_;
};

// Stop signals wait while a worker is made (they are blocked across the
// fork), so that none reaches it before its own handler is in place.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t stop;
        sigemptyset(&stop);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, signal);
        ::pthread_sigmask(SIG_BLOCK, &stop, &before_);
    }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
    ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    const sigset_t& before() const { return before_; }

private:
    sigset_t before_;
};

// In a new worker: dies with its parent, and never returns into the
// parent's code (whose clean-up would kill the other workers).
[[noreturn]] void become_worker(std::vector<Channel>& channels, size_t w, int fd, TaskQueue& queue,
                                const PendingNode& root, int64_t split_above, const WalkerFactory& make_walker,
                                const sigset_t& signal_mask) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // The parent may have ended before the line above took effect.
    if (::getppid() != queue.parent) ::_exit(1);
    install_worker_interrupt_handler(static_cast<int>(queue.parent));
    ::pthread_sigmask(SIG_SETMASK, &signal_mask, nullptr);
    for (size_t earlier = 0; earlier < w; ++earlier) ::close(channels[earlier].fd);
    try {
        Worker(static_cast<int32_t>(w), fd, queue, root, split_above, make_walker).run();
    } catch (...) {
    }
    ::_exit(1);
}

}  // namespace

bool parallel_walk_available() { return true; }

void walk_in_parallel(TreeWalker& walker, PendingNode root, int32_t jobs, const WalkerFactory& make_walker) {
    if (jobs <= 1 || root.secrets.size() <= 1) {
        walker.walk(std::move(root));
        return;
    }
    SharedQueue queue;
    (*queue).parent = ::getpid();
    (*queue).tasks[(*queue).tail++] = Task{-1, static_cast<int64_t>(root.secrets.size()), 0, {}, {}};
    const int64_t split_above =
        std::max<int64_t>(2, static_cast<int64_t>(root.secrets.size()) / (int64_t{jobs} * tasks_per_job));

    std::fflush(nullptr);  // nothing buffered may be written twice
    WorkerGroup group(static_cast<size_t>(jobs));
    std::vector<Channel>& channels = group.channels();
    for (size_t w = 0; w < channels.size(); ++w) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0)
            throw std::runtime_error(
                fmt::format("cannot create a pipe for worker {}: {}", w + 1, std::strerror(errno)));
        const pid_t pid = [&] {
            const StopSignalsHeld held;
            const pid_t forked = ::fork();
            if (forked == 0) {
                ::close(pipe_fds[0]);
                become_worker(channels, w, pipe_fds[1], *queue, root, split_above, make_walker, held.before());
            }
            return forked;
        }();
        if (pid < 0) {
            const int error = errno;
            ::close(pipe_fds[0]);
            ::close(pipe_fds[1]);
            throw std::runtime_error(fmt::format("cannot start worker process {}: {}", w + 1, std::strerror(error)));
        }
        ::close(pipe_fds[1]);
        channels[w].pid = pid;
        channels[w].fd = pipe_fds[0];
    }
    collect(group, walker.options().on_done);
    merge(walker, channels);
}

#endif

}  // namespace vorel::app
