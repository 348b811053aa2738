// The optimal search over the ranks of an MPI job (the `mpi` build): rank 0
// runs the search and the walk, every other rank searches the parts of the
// first guesses that rank 0 hands it, with the limits rank 0 fixes, and
// sends back what it proved. Without MPI, or with one rank, every call
// below is a no-op on a world of one.
#pragma once

#include <cstdint>
#include <string>

namespace vorel::strategy_library::detail {

int32_t world_rank();
int32_t world_size();

// One part of a first guess: which guess (its place in the order), which
// part, and the limit; `guess` -1 asks a rank to stop.
struct PartTask {
    int64_t guess = -1, part = 0, limit = 0;
};
// A rank's answer: the part it searched (guess -1 on its first request) and the cost.
struct PartResult {
    int64_t guess = -1, part = 0, cost = 0;
};

// Rank 0: the next request from any rank, and the rank it came from.
PartResult receive_request(int32_t& from);
void send_task(int32_t to, const PartTask& task);
// The other ranks.
void send_request(const PartResult& result);
PartTask receive_task();

// What a rank proved, as state bytes (optimal_state.h), to rank 0.
void send_proven(const std::string& bytes);
std::string receive_proven(int32_t from);

// Rank 0's value of `flag` on every rank.
void share_flag(int32_t& flag);

}  // namespace vorel::strategy_library::detail
