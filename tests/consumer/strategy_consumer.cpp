// A C++ front end in miniature, built against an installed strategy library
// only (vorel/strategy_library.hpp, target vorel::strategy_library): it plays
// one game with a heuristic and evaluates a whole game on two worker threads, so
// that the archive, its header and its thread dependency are all proved usable.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include <vorel/strategy_library.hpp>

using namespace vorel::strategy_library;

namespace {

int failures = 0;

void check(bool condition, int line, const char* text) {
    if (condition) return;
    std::printf("FAILED line %d: %s\n", line, text);
    ++failures;
}
#define CHECK(condition) check((condition), __LINE__, #condition)

// Most parts against one secret, from a new game: every answer must keep the
// secret among the candidates, and 4x6 never needs more than six guesses.
void play_one_game(const Game& game) {
    constexpr int32_t secret = 1000;
    Chooser chooser(game, Strategy::most_parts);
    std::vector<int32_t> candidates = game.admissible_codes();
    std::vector<Step> history;
    while (history.size() < 6) {
        const int32_t guess = chooser.choose(candidates, history);
        CHECK(game.is_admissible(guess));
        const Answer answer = game.score(guess, secret);
        history.push_back({guess, answer});
        if (answer.exact_hits == 4) break;
        candidates = game.filter(candidates, guess, answer);
        CHECK(std::find(candidates.begin(), candidates.end(), secret) != candidates.end());
    }
    CHECK(!history.empty() && history.back().guess == secret);
}

void evaluate_on_two_threads(const Game& game) {
    RunOptions options;
    options.threads = 2;
    const StrategyReport report = evaluate_strategy(game, Strategy::entropy, options);
    CHECK(report.finished);
    CHECK(report.secrets == 1296);
    CHECK(std::accumulate(report.secrets_by_guesses.begin(), report.secrets_by_guesses.end(), int64_t{0}) == 1296);
    Chooser chooser(game, Strategy::entropy);
    CHECK(report.first_guess == chooser.choose(game.admissible_codes()));
}

}  // namespace

int main() {
    const Game game({4, 6, 4});
    CHECK(game.code_space() == 1296);
    // The answer 1 exact hit, no colour hit to guess 7 leaves 256 codes, as
    // in the C consumer's round.
    CHECK(game.filter(game.admissible_codes(), 7, {1, 0}).size() == 256);
    play_one_game(game);
    evaluate_on_two_threads(game);
    std::printf("vorel strategy library consumer: %s\n", failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
