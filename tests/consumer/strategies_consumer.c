/* A C front end of the strategy library (vorel_strategies.h), in C89 so that
 * the header is proved to compile as the oldest C: it looks strategies up by
 * name, plays a game with each heuristic and with auto, evaluates whole
 * games, writes a decision tree and checks that every misuse is refused with
 * its code.
 *
 *   vorel_strategies_consumer [--tree-file PATH]
 *   vorel_strategies_consumer --print-tree STRATEGY POSITIONS COLOURS
 *
 * --tree-file names the scratch file of the tree test (default
 * strategies-tree.json in the working folder); --print-tree writes the tree
 * text to stdout, for a comparison with the terminal front end's. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vorel_strategies.h"

static int failures = 0;

#define CHECK(condition)                                          \
    do {                                                          \
        if (!(condition)) {                                       \
            printf("FAILED line %d: %s\n", __LINE__, #condition); \
            ++failures;                                           \
        }                                                         \
    } while (0)

enum { positions = 4, colours = 6, code_space = 1296 };

/* The scoring rule of 4 positions and 6 colours, written out independently
 * of the library: exact hits, and colour hits (right colour, other place). */
static void score(int32_t guess, int32_t secret, int32_t *exact, int32_t *colour) {
    int32_t guess_tally[colours], secret_tally[colours];
    int32_t p, c, total = 0;
    memset(guess_tally, 0, sizeof guess_tally);
    memset(secret_tally, 0, sizeof secret_tally);
    *exact = 0;
    for (p = 0; p < positions; ++p) {
        const int32_t g = guess % colours, s = secret % colours;
        guess /= colours;
        secret /= colours;
        if (g == s) ++*exact;
        ++guess_tally[g];
        ++secret_tally[s];
    }
    for (c = 0; c < colours; ++c) total += guess_tally[c] < secret_tally[c] ? guess_tally[c] : secret_tally[c];
    *colour = total - *exact;
}

static int32_t id_of(const char *name) {
    const int32_t id = vorel_strategy_id(name);
    CHECK(id >= 0);
    return id;
}

static void check_names(void) {
    const int32_t count = vorel_strategy_count();
    int32_t id;
    CHECK(count >= 4);
    for (id = 0; id < count; ++id) {
        const char *name = vorel_strategy_name(id);
        CHECK(name != NULL);
        if (name != NULL) CHECK(vorel_strategy_id(name) == id);
    }
    CHECK(vorel_strategy_name(count) == NULL);
    CHECK(vorel_strategy_name(-1) == NULL);
    CHECK(strcmp(vorel_strategy_name(id_of("most-parts")), "most-parts") == 0);
    id_of("entropy");
    id_of("expected-size");
    id_of("optimal");
    CHECK(vorel_strategy_id("Entropy") == VOREL_E_STRATEGY);
    CHECK(vorel_strategy_id("") == VOREL_E_STRATEGY);
    CHECK(vorel_strategy_id(NULL) == VOREL_E_ARGUMENT);
}

static void check_error_texts(void) {
    int32_t error;
    for (error = 1; error >= -12; --error) CHECK(vorel_error_text(error) != NULL);
    CHECK(strcmp(vorel_error_text(VOREL_E_BUFFER), "the buffer is too small for the result") == 0);
    CHECK(strcmp(vorel_error_text(12345), "unknown error") == 0);
}

static void check_game_shapes(void) {
    /* positions, colours, max_repeat, expected result */
    static const int32_t shapes[][4] = {{0, 6, 4, VOREL_E_GAME},  {9, 6, 4, VOREL_E_GAME}, {4, 0, 4, VOREL_E_GAME},
                                        {4, 21, 4, VOREL_E_GAME}, {4, 6, 0, VOREL_E_GAME}, {4, 6, -3, VOREL_E_GAME},
                                        {8, 7, 8, VOREL_E_GAME},  {8, 6, 99, VOREL_OK},    {1, 1, 1, VOREL_OK},
                                        {5, 20, 5, VOREL_OK}};
    size_t i;
    vorel_game *game = (vorel_game *)&failures; /* must be overwritten */
    int32_t n = 0, q = 0, k = 0;
    for (i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
        const int32_t result = vorel_game_create(shapes[i][0], shapes[i][1], shapes[i][2], &game);
        CHECK(result == shapes[i][3]);
        CHECK((result == VOREL_OK) == (game != NULL));
        vorel_game_free(game);
    }
    CHECK(vorel_game_create(4, 6, 4, NULL) == VOREL_E_ARGUMENT);
    CHECK(vorel_game_free(NULL) == VOREL_OK);
    CHECK(vorel_game_create(3, 5, 7, &game) == VOREL_OK);
    CHECK(vorel_game_shape(game, &n, &q, &k) == VOREL_OK);
    CHECK(n == 3 && q == 5 && k == 3); /* a limit above positions is no limit */
    CHECK(vorel_game_shape(game, NULL, NULL, NULL) == VOREL_OK);
    CHECK(vorel_game_shape(NULL, &n, &q, &k) == VOREL_E_ARGUMENT);
    vorel_game_free(game);
}

/* Each heuristic breaks every 25th secret within six guesses, each answer
 * keeping the secret among the candidates (the library must not lose it). */
static void play_games(vorel_game *game) {
    static const char *const heuristics[] = {"most-parts", "entropy", "expected-size"};
    int32_t history[3 * 8];
    size_t h;
    int32_t secret;
    for (h = 0; h < 3; ++h) {
        const int32_t strategy = id_of(heuristics[h]);
        for (secret = 0; secret < code_space; secret += 25) {
            int32_t steps = 0, solved = 0;
            while (steps < 6 && !solved) {
                int32_t guess = -1, exact, colour;
                if (vorel_choose_guess(game, strategy, history, steps, &guess) != VOREL_OK) break;
                score(guess, secret, &exact, &colour);
                history[3 * steps] = guess;
                history[3 * steps + 1] = exact;
                history[3 * steps + 2] = colour;
                ++steps;
                solved = exact == positions;
            }
            CHECK(solved);
        }
    }
}

static void check_histories(vorel_game *game) {
    const int32_t entropy = id_of("entropy");
    /* BBAA answered 1 exact, 0 colour: the guess the terminal front end
     * suggests there (vorel assist --strategy entropy BBAA=1,0). */
    int32_t history[6] = {7, 1, 0, 0, 0, 0};
    int32_t guess = -1, first = -1, again = -1;
    CHECK(vorel_choose_guess(game, entropy, history, 1, &guess) == VOREL_OK && guess == 94);
    CHECK(vorel_choose_guess(game, entropy, NULL, 0, &first) == VOREL_OK);
    CHECK(vorel_choose_guess(game, entropy, history, 0, &again) == VOREL_OK && again == first);

    guess = -7;
    history[0] = code_space; /* no code */
    CHECK(vorel_choose_guess(game, entropy, history, 1, &guess) == VOREL_E_HISTORY);
    history[0] = 7;
    history[1] = 3;
    history[2] = 1; /* 3 exact and 1 colour: no code gives it */
    CHECK(vorel_choose_guess(game, entropy, history, 1, &guess) == VOREL_E_HISTORY);
    history[1] = -1;
    CHECK(vorel_choose_guess(game, entropy, history, 1, &guess) == VOREL_E_HISTORY);
    /* AAAA with no hit, then with four exact: no code is left. */
    history[0] = 0;
    history[1] = 0;
    history[2] = 0;
    history[3] = 0;
    history[4] = 4;
    history[5] = 0;
    CHECK(vorel_choose_guess(game, entropy, history, 2, &guess) == VOREL_E_INCONSISTENT);
    CHECK(guess == -7);
    /* Solved: the one candidate left is the guess. */
    history[0] = 1000;
    history[1] = 4;
    CHECK(vorel_choose_guess(game, entropy, history, 1, &guess) == VOREL_OK && guess == 1000);

    CHECK(vorel_choose_guess(game, entropy, NULL, 1, &guess) == VOREL_E_ARGUMENT);
    CHECK(vorel_choose_guess(game, entropy, history, -1, &guess) == VOREL_E_ARGUMENT);
    CHECK(vorel_choose_guess(game, entropy, history, 0, NULL) == VOREL_E_ARGUMENT);
    CHECK(vorel_choose_guess(NULL, entropy, history, 0, &guess) == VOREL_E_ARGUMENT);
    CHECK(vorel_choose_guess(game, vorel_strategy_count(), history, 0, &guess) == VOREL_E_STRATEGY);
    CHECK(vorel_choose_guess(game, -1, history, 0, &guess) == VOREL_E_STRATEGY);
    /* Optimal searches at most 1,296 candidates: this game's whole set is
     * allowed, a larger one is not (checked on 4x7 below). */
}

/* auto's library part plays 4x6 by the shipped tree, which is optimal
 * (5,625 guesses over all secrets); on 7 positions of 5 colours, whose
 * openings do not ship, it leaves the guess to the engine. */
static void check_auto(vorel_game *game) {
    int32_t history[3 * 8];
    int32_t secret, total = 0, guess = -1, exact, colour;
    vorel_game *large = NULL;
    for (secret = 0; secret < code_space; ++secret) {
        int32_t steps = 0, solved = 0;
        while (steps < 8 && !solved) {
            if (vorel_auto_guess(game, history, steps, &guess) != VOREL_OK) break;
            score(guess, secret, &exact, &colour);
            history[3 * steps] = guess;
            history[3 * steps + 1] = exact;
            history[3 * steps + 2] = colour;
            ++steps;
            solved = exact == positions;
        }
        CHECK(solved);
        total += steps;
    }
    CHECK(total == 5625);
    history[0] = history[3] = 0; /* AAAA: no A, then one A */
    history[1] = history[2] = history[5] = 0;
    history[4] = 1;
    CHECK(vorel_auto_guess(game, history, 2, &guess) == VOREL_E_INCONSISTENT);
    CHECK(vorel_auto_guess(game, NULL, 1, &guess) == VOREL_E_ARGUMENT);
    CHECK(vorel_auto_guess(game, history, 0, NULL) == VOREL_E_ARGUMENT);
    CHECK(vorel_auto_guess(NULL, history, 0, &guess) == VOREL_E_ARGUMENT);
    CHECK(vorel_game_create(7, 5, 7, &large) == VOREL_OK);
    if (large) {
        guess = -7;
        CHECK(vorel_auto_guess(large, NULL, 0, &guess) == VOREL_AUTO_ENGINE && guess == -7);
        vorel_game_free(large);
    }
}

static int32_t sum_of(const vorel_evaluation *figures, int32_t *weighted) {
    int32_t g, secrets = 0;
    *weighted = 0;
    for (g = 0; g <= VOREL_GUESS_LIMIT; ++g) {
        secrets += figures->secrets_by_guesses[g];
        *weighted += g * figures->secrets_by_guesses[g];
    }
    return secrets;
}

/* The figures of `vorel evaluate --strategy NAME` on 4x6. */
static void check_evaluations(vorel_game *game) {
    static const struct {
        const char *name;
        int32_t total, worst;
    } expected[] = {{"most-parts", 5668, 6}, {"entropy", 5680, 6}, {"expected-size", 5696, 6}};
    vorel_evaluation figures, on_two;
    size_t i;
    int32_t weighted, first = -1;
    for (i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        const int32_t strategy = id_of(expected[i].name);
        CHECK(vorel_evaluate(game, strategy, 1, &figures) == VOREL_OK);
        CHECK(figures.secrets == code_space && figures.solved == code_space && figures.unsolved == 0);
        CHECK(figures.total_guesses == expected[i].total && figures.worst_case == expected[i].worst);
        CHECK(sum_of(&figures, &weighted) == code_space && weighted == expected[i].total);
        CHECK(figures.secrets_by_guesses[0] == 0 && figures.secrets_by_guesses[1] == 1);
        CHECK(vorel_choose_guess(game, strategy, NULL, 0, &first) == VOREL_OK && first == figures.first_guess);
        CHECK(vorel_evaluate(game, strategy, 2, &on_two) == VOREL_OK);
        CHECK(memcmp(&figures, &on_two, sizeof figures) == 0);
    }
    CHECK(vorel_evaluate(game, id_of("entropy"), -1, &figures) == VOREL_E_ARGUMENT);
    CHECK(vorel_evaluate(game, id_of("entropy"), 1, NULL) == VOREL_E_ARGUMENT);
    CHECK(vorel_evaluate(NULL, id_of("entropy"), 1, &figures) == VOREL_E_ARGUMENT);
    CHECK(vorel_evaluate(game, 1000, 1, &figures) == VOREL_E_STRATEGY);
}

/* Optimal on 3x3 (the least total, 73 guesses) and its refusal on 4x7. */
static void check_optimal(void) {
    vorel_game *small = NULL, *large = NULL;
    vorel_evaluation figures;
    int32_t guess = -1, length = -1;
    const int32_t optimal = id_of("optimal");
    CHECK(vorel_game_create(3, 3, 3, &small) == VOREL_OK);
    CHECK(vorel_evaluate(small, optimal, 1, &figures) == VOREL_OK);
    CHECK(figures.total_guesses == 73 && figures.worst_case == 4 && figures.secrets == 27);
    CHECK(vorel_game_create(4, 7, 4, &large) == VOREL_OK);
    CHECK(vorel_evaluate(large, optimal, 1, &figures) == VOREL_E_TOO_LARGE);
    CHECK(vorel_choose_guess(large, optimal, NULL, 0, &guess) == VOREL_E_TOO_LARGE);
    CHECK(vorel_tree_json(large, optimal, NULL, 0, &length) == VOREL_E_TOO_LARGE && length == -1);
    vorel_game_free(small);
    vorel_game_free(large);
}

static char *read_file(const char *path, long *size) {
    FILE *file = fopen(path, "rb");
    char *text = NULL;
    *size = -1;
    if (!file) return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        text = (char *)malloc((size_t)*size + 1);
        if (text && fread(text, 1, (size_t)*size, file) != (size_t)*size) {
            free(text);
            text = NULL;
        }
    }
    fclose(file);
    return text;
}

/* The size query, a buffer one byte short (left untouched), an exact fit,
 * the same text in a file, and the refusals. */
static void check_tree(vorel_game *game, const char *path) {
    const int32_t strategy = id_of("most-parts");
    int32_t length = -1, again = -1;
    char small[8], *text, *from_file;
    long file_size;
    CHECK(vorel_tree_json(game, strategy, NULL, 0, &length) == VOREL_E_BUFFER);
    CHECK(length > 1000);
    if (length <= 1000) return;
    text = (char *)malloc((size_t)length + 1);
    if (!text) return;
    memset(text, '#', (size_t)length + 1);
    CHECK(vorel_tree_json(game, strategy, text, length, &again) == VOREL_E_BUFFER && again == length);
    CHECK(text[0] == '#' && text[length - 1] == '#');
    CHECK(vorel_tree_json(game, strategy, text, length + 1, &again) == VOREL_OK && again == length);
    CHECK(text[length] == '\0' && (int32_t)strlen(text) == length);
    CHECK(strncmp(text, "{\"positions\": 4, \"colours\": 6, \"repeat\": 4, \"root\": {\"guess\": ", 62) == 0);
    CHECK(strcmp(text + length - 4, "]}}\n") == 0);

    CHECK(vorel_tree_file(game, strategy, path) == VOREL_OK);
    from_file = read_file(path, &file_size);
    CHECK(from_file != NULL && file_size == length);
    if (from_file && file_size == length) CHECK(memcmp(from_file, text, (size_t)length) == 0);
    free(from_file);
    remove(path);
    free(text);

    CHECK(vorel_tree_file(game, strategy, "no-such-folder/x/tree.json") == VOREL_E_FILE);
    CHECK(vorel_tree_file(game, strategy, NULL) == VOREL_E_ARGUMENT);
    CHECK(vorel_tree_file(NULL, strategy, path) == VOREL_E_ARGUMENT);
    CHECK(vorel_tree_json(game, strategy, NULL, 5, &length) == VOREL_E_ARGUMENT);
    CHECK(vorel_tree_json(game, strategy, small, -1, &length) == VOREL_E_ARGUMENT);
    CHECK(vorel_tree_json(game, strategy, NULL, 0, NULL) == VOREL_E_ARGUMENT);
    CHECK(vorel_tree_json(game, -1, NULL, 0, &length) == VOREL_E_STRATEGY);
}

static int print_tree(const char *name, const char *n, const char *q) {
    vorel_game *game = NULL;
    int32_t length = 0, result;
    char *text;
    const int32_t strategy = vorel_strategy_id(name);
    result = vorel_game_create(atoi(n), atoi(q), atoi(n), &game);
    if (result == VOREL_OK) result = vorel_tree_json(game, strategy, NULL, 0, &length);
    if (result != VOREL_E_BUFFER) {
        fprintf(stderr, "strategies_consumer: %s\n", vorel_error_text(result));
        vorel_game_free(game);
        return 1;
    }
    text = (char *)malloc((size_t)length + 1);
    result = text ? vorel_tree_json(game, strategy, text, length + 1, &length) : VOREL_E_MEMORY;
    if (result == VOREL_OK) fputs(text, stdout);
    free(text);
    vorel_game_free(game);
    return result == VOREL_OK ? 0 : 1;
}

int main(int argc, char **argv) {
    const char *tree_path = "strategies-tree.json";
    vorel_game *game = NULL;
    if (argc == 5 && strcmp(argv[1], "--print-tree") == 0) return print_tree(argv[2], argv[3], argv[4]);
    if (argc == 3 && strcmp(argv[1], "--tree-file") == 0) tree_path = argv[2];

    check_names();
    check_error_texts();
    check_game_shapes();
    CHECK(vorel_game_create(positions, colours, positions, &game) == VOREL_OK);
    if (game) {
        play_games(game);
        check_histories(game);
        check_auto(game);
        check_evaluations(game);
        check_tree(game, tree_path);
        vorel_game_free(game);
    }
    check_optimal();

    if (failures == 0) printf("strategies consumer: ok\n");
    return failures == 0 ? 0 : 1;
}
