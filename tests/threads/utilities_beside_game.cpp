// tav5 and tav6 touch no engine state, so a front end may call them from
// another thread while a game runs. Built with ThreadSanitizer: one thread
// plays games through the chunked calls while another repaints its own
// picture and saves and loads its own value file the whole time. Any access
// of both threads to the same memory is reported, and the program then ends
// with the sanitizer's exit code; a wrong result of either thread ends it with 1.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "vorel.h"

namespace {

// The hits of `guess` against `secret`, both code indexes of an n x q game.
void score(int32_t guess, int32_t secret, int32_t n, int32_t q, int32_t& exact, int32_t& total) {
    int32_t guess_counts[VOREL_MAX_COLOURS] = {}, secret_counts[VOREL_MAX_COLOURS] = {};
    exact = 0;
    for (int32_t p = 0; p < n; ++p, guess /= q, secret /= q) {
        exact += guess % q == secret % q;
        ++guess_counts[guess % q];
        ++secret_counts[secret % q];
    }
    total = 0;
    for (int32_t c = 0; c < q; ++c) total += guess_counts[c] < secret_counts[c] ? guess_counts[c] : secret_counts[c];
}

int32_t code_space(int32_t n, int32_t q) {
    int32_t space = 1;
    for (int32_t p = 0; p < n; ++p) space *= q;
    return space;
}

void new_game(int32_t* status, int32_t n, int32_t q) {
    status[0] = 0;
    tav1(status, n, n, q);
    do {
        status[0] = 64;
        tav1(status, VOREL_SETUP_FILL, 0, 0);
    } while (status[0] == VOREL_PENDING);
    for (int32_t left = code_space(n, q); left > 0; left -= 300) {
        status[0] = 300;
        tav1(status, VOREL_SETUP_BUILD, 0, 0);
    }
}

int32_t propose(int32_t* status, int32_t type) {
    tav4(status, VOREL_SEARCH_PREPARE, type, 0);
    do {
        status[0] = 40;
        tav4(status, VOREL_SEARCH_CONTINUE, type, 0);
    } while (status[0] == VOREL_PENDING);
    return status[VOREL_STATUS_CODE];
}

// Plays until the secret is found, each guess by the next strategy in turn;
// false if a game takes more guesses than any of them needs.
bool play(int32_t n, int32_t q, int32_t secret) {
    int32_t status[VOREL_STATUS_WORDS] = {};
    new_game(status, n, q);
    const int32_t types[] = {VOREL_STRATEGY_FREQUENCY, VOREL_STRATEGY_CODE_SPACE_SCAN, VOREL_STRATEGY_CANDIDATE_SCAN};
    for (int32_t turn = 0; turn < 12; ++turn) {
        const int32_t guess = propose(status, types[turn % 3]);
        int32_t exact = 0, total = 0;
        score(guess, secret, n, q, exact, total);
        if (exact == n) return true;
        status[0] = VOREL_FILTER_START;
        tav2(status, guess, exact, total);
        for (int32_t left = code_space(n, q); left > 0; left -= 500) {
            status[0] = 500;
            tav2(status, 0, 0, 0);
        }
    }
    return false;
}

// Repaints a one-pixel picture and, every 64th time, saves and loads a value
// file, until the games are over; false on a wrong result.
bool use_utilities(const std::atomic<bool>& games_over, const std::string& file) {
    for (int32_t round = 0; !games_over.load() || round < 1000; ++round) {
        unsigned char pixel[3] = {1, 2, 3};
        vorel_bitmap picture{0, 1, 1, 3, 1, 24, pixel};
        tav6(&picture, 30, 20, 10);
        if (pixel[0] != 10 || pixel[1] != 20 || pixel[2] != 30) return false;
        if (round % 64 != 0) continue;
        std::vector<int32_t> values = {0, round & 0xFF, 7};
        tav5(values.data(), file.c_str(), VOREL_VALUES_SAVE, 2);
        if (values[0] != 0) return false;
        values = {0, -1, -1};
        tav5(values.data(), file.c_str(), VOREL_VALUES_LOAD, 2);
        if (values[0] != 0 || values[1] != (round & 0xFF) || values[2] != 7) return false;
    }
    return true;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("vorel_thread_check_" + std::to_string(getpid()) + ".bin");
    std::atomic<bool> games_over{false};
    bool utilities_right = false;
    std::thread utilities([&] { utilities_right = use_utilities(games_over, file.string()); });
    bool games_right = true;
    games_right = play(4, 6, 1000) && games_right;
    games_right = play(5, 8, 20000) && games_right;
    games_over.store(true);
    utilities.join();
    std::error_code ignored;
    fs::remove(file, ignored);
    if (!games_right) std::fprintf(stderr, "a game did not find its secret\n");
    if (!utilities_right) std::fprintf(stderr, "a utility call gave a wrong result\n");
    return games_right && utilities_right ? 0 : 1;
}
