// The `mpi` build's program: MPI starts before main and ends after it, and
// only rank 0 speaks; the other ranks run the same command in silence, so
// that every rank meets the optimal search at the same point and serves
// rank 0 there (strategy_library/optimal_ranks.h).
#include <mpi.h>

#include <cstdio>

namespace {

class MpiSession {
public:
    MpiSession() {
        int provided = 0;
        MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
        int rank = 0;
        MPI_Comm_rank(MPI_COMM_WORLD, &rank);
        if (rank > 0) {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) std::fclose(stdout);
            if (std::freopen("/dev/null", "w", stderr) == nullptr) std::fclose(stderr);
        }
    }
    ~MpiSession() { MPI_Finalize(); }
    MpiSession(const MpiSession&) = delete;
    MpiSession& operator=(const MpiSession&) = delete;
};

const MpiSession session;

}  // namespace
