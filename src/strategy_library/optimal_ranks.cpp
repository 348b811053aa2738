/*
 * Carries the messages between rank 0, which hands out parts of the search, and the ranks that
 * search them. A worker's request also delivers its previous result, and rank 0 answers with the
 * next task; a task with a negative guess ends that exchange, after which the worker sends its
 * proven bytes. Without VOREL_MPI the same functions describe a single process.
 */
#include "strategy_library/optimal_ranks.h"

#if defined(VOREL_MPI)
#include <mpi.h>

#include <algorithm>
#endif

namespace vorel::strategy_library::detail {

#if defined(VOREL_MPI)
namespace {

// A finished rank may send its proven size while rank 0 still takes requests from any source;
// separate tags keep the two apart.
constexpr int request_tag = 1, task_tag = 2, size_tag = 3, bytes_tag = 4;

// MPI permits these two queries at any time, but the rank and size calls only between
// initialization and finalization.
bool running() {
    int started = 0, ended = 0;
    MPI_Initialized(&started);
    MPI_Finalized(&ended);
    return started != 0 && ended == 0;
}

}  // namespace

int32_t world_rank() {
    int rank = 0;
    if (running()) MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    return rank;
}

int32_t world_size() {
    int size = 1;
    if (running()) MPI_Comm_size(MPI_COMM_WORLD, &size);
    return size;
}

PartResult receive_request(int32_t& from) {
    int64_t m[3];
    MPI_Status status;
    MPI_Recv(m, 3, MPI_INT64_T, MPI_ANY_SOURCE, request_tag, MPI_COMM_WORLD, &status);
    from = status.MPI_SOURCE;
    return {m[0], m[1], m[2]};
}

void send_task(int32_t to, const PartTask& task) {
    const int64_t m[3] = {task.guess, task.part, task.limit};
    MPI_Send(m, 3, MPI_INT64_T, to, task_tag, MPI_COMM_WORLD);
}

void send_request(const PartResult& result) {
    const int64_t m[3] = {result.guess, result.part, result.cost};
    MPI_Send(m, 3, MPI_INT64_T, 0, request_tag, MPI_COMM_WORLD);
}

PartTask receive_task() {
    int64_t m[3];
    MPI_Recv(m, 3, MPI_INT64_T, 0, task_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return {m[0], m[1], m[2]};
}

// In pieces of at most 1 GiB: MPI counts in int.
void send_proven(const std::string& bytes) {
    const uint64_t size = bytes.size();
    MPI_Send(&size, 1, MPI_UINT64_T, 0, size_tag, MPI_COMM_WORLD);
    // 2.5 GiB goes as pieces of 1, 1 and 0.5 GiB; an empty string sends its size alone.
    for (uint64_t at = 0; at < size; at += 1u << 30) {
        const int piece = static_cast<int>(std::min<uint64_t>(size - at, 1u << 30));
        MPI_Send(bytes.data() + at, piece, MPI_CHAR, 0, bytes_tag, MPI_COMM_WORLD);
    }
}

// Must cut pieces exactly as send_proven does; MPI keeps their order.
std::string receive_proven(int32_t from) {
    uint64_t size = 0;
    MPI_Recv(&size, 1, MPI_UINT64_T, from, size_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    std::string bytes(static_cast<size_t>(size), '\0');
    for (uint64_t at = 0; at < size; at += 1u << 30) {
        const int piece = static_cast<int>(std::min<uint64_t>(size - at, 1u << 30));
        MPI_Recv(bytes.data() + at, piece, MPI_CHAR, from, bytes_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    }
    return bytes;
}

// Collective: every rank must call it, and rank 0's value overwrites the others'.
void share_flag(int32_t& flag) {
    if (world_size() > 1) MPI_Bcast(&flag, 1, MPI_INT32_T, 0, MPI_COMM_WORLD);
}

#else

int32_t world_rank() { return 0; }
// With size 1 the driver's loops over other ranks never run.
int32_t world_size() { return 1; }
PartResult receive_request(int32_t& from) {
    from = 0;
    return {};
}
void send_task(int32_t, const PartTask&) {}
void send_request(const PartResult&) {}
PartTask receive_task() { return {}; }
void send_proven(const std::string&) {}
std::string receive_proven(int32_t) { return {}; }
void share_flag(int32_t&) {}

#endif

}  // namespace vorel::strategy_library::detail
