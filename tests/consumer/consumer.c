/* A front end in miniature, built against an installed vorel only: it plays
 * one setup-and-filter round through the chunked protocol, saves and loads a
 * value file and recolours a small picture. Plain C, so that the public header
 * is proved to compile as C.
 *
 *   vorel_consumer [--game]
 *
 * The round's results are checked only with --game: they need the candidate
 * set, which is not part of every build. Without it the round still runs and
 * every call must return 0. The version macros must equal
 * VOREL_EXPECTED_VERSION, which the build passes in from the project version. */
#include <stdio.h>
#include <string.h>

#include "vorel.h"

#ifndef VOREL_EXPECTED_VERSION
#error "build with -DVOREL_EXPECTED_VERSION=\"x.y.z\""
#endif

static int failures = 0;

#define CHECK(condition)                                          \
    do {                                                          \
        if (!(condition)) {                                       \
            printf("FAILED line %d: %s\n", __LINE__, #condition); \
            ++failures;                                           \
        }                                                         \
    } while (0)

enum { positions = 4, max_repeat = 4, colours = 6, code_space = 1296, untouched = 0x5A5A5A5A };

/* The scoring rule, written out independently of the engine: exact hits and
 * total hits (the sum over colours of the smaller count) of code against guess. */
static void score(int32_t guess, int32_t code, int32_t *exact, int32_t *total) {
    int32_t guess_tally[colours] = {0}, code_tally[colours] = {0};
    int32_t p, c;
    *exact = 0;
    *total = 0;
    for (p = 0; p < positions; ++p) {
        const int32_t g = guess % colours, k = code % colours;
        guess /= colours;
        code /= colours;
        if (g == k) ++*exact;
        ++guess_tally[g];
        ++code_tally[k];
    }
    for (c = 0; c < colours; ++c) *total += guess_tally[c] < code_tally[c] ? guess_tally[c] : code_tally[c];
}

static void check_version(void) {
    char numbers[64];
    snprintf(numbers, sizeof numbers, "%d.%d.%d", VOREL_VERSION_MAJOR, VOREL_VERSION_MINOR, VOREL_VERSION_PATCH);
    CHECK(strcmp(numbers, VOREL_VERSION_STRING) == 0);
    CHECK(strcmp(VOREL_VERSION_STRING, VOREL_EXPECTED_VERSION) == 0);
}

/* Start call, fill pass (a marker pass, budgets of 64 bytes), build pass (a
 * counted pass over the code space, budgets of 500 codes). */
static void new_game(int32_t *status, int check_results) {
    int calls = 0;
    status[VOREL_STATUS_RESULT] = 0; /* setup flags: code sweep, no colour bounds */
    CHECK(tav1(status, positions, max_repeat, colours) == 0);
    do {
        status[VOREL_STATUS_RESULT] = 64;
        CHECK(tav1(status, VOREL_SETUP_FILL, 0, 0) == 0);
    } while (status[VOREL_STATUS_RESULT] == VOREL_PENDING && ++calls < 1000);
    for (calls = 0; calls * 500 < code_space; ++calls) {
        status[VOREL_STATUS_RESULT] = 500;
        CHECK(tav1(status, VOREL_SETUP_BUILD, 0, 0) == 0);
    }
    if (!check_results) return;
    CHECK(status[VOREL_STATUS_RESULT] == code_space);
    CHECK(status[VOREL_STATUS_CODE] == 0);                   /* the lowest candidate */
    CHECK(status[VOREL_STATUS_FIXED_COLOUR + 0] == colours); /* candidates differ there */
    CHECK(status[VOREL_STATUS_CELL(0, 0)] == code_space / colours);
    CHECK(status[VOREL_STATUS_FIXED_COLOUR + positions] == untouched); /* beyond the game */
    CHECK(status[VOREL_STATUS_COLOUR_MIN + colours] == untouched);
}

/* The answer 1 exact hit, no colour hit to guess 7 (colours 1, 1, 0, 0). */
static void apply_answer(int32_t *status, int check_results) {
    const int32_t guess = 7, exact = 1, total = 1;
    int32_t expected_count = 0, lowest = -1, code, e, t, calls;
    status[VOREL_STATUS_RESULT] = 0;
    CHECK(tav2(status, guess, exact, total) == 0);
    for (calls = 0; calls * 500 < code_space; ++calls) {
        status[VOREL_STATUS_RESULT] = 500;
        CHECK(tav2(status, guess, exact, total) == 0);
    }
    if (!check_results) return;
    for (code = 0; code < code_space; ++code) {
        score(guess, code, &e, &t);
        if (e == exact && t == total) {
            if (lowest < 0) lowest = code;
            ++expected_count;
        }
    }
    CHECK(expected_count == 256);
    CHECK(status[VOREL_STATUS_RESULT] == expected_count);
    CHECK(status[VOREL_STATUS_CODE] == lowest);
}

static void value_file_round_trip(void) {
    int32_t saved[4] = {untouched, 1, 300, -1};
    int32_t loaded[4] = {untouched, untouched, untouched, untouched};
    CHECK(tav5(saved, "consumer-values.bin", VOREL_VALUES_SAVE, 3) == 0);
    CHECK(saved[0] == 0);
    CHECK(tav5(loaded, "consumer-values.bin", VOREL_VALUES_LOAD, 3) == 0);
    CHECK(loaded[0] == 0);
    CHECK(loaded[1] == 1 && loaded[2] == 44 && loaded[3] == 255);
    remove("consumer-values.bin");
}

static void recolour_picture(void) {
    unsigned char pixels[12] = {10, 20, 30, 10, 20, 30, 1, 2, 3, 10, 20, 30};
    const unsigned char expected[12] = {10, 20, 30, 10, 20, 30, 50, 100, 200, 10, 20, 30};
    vorel_bitmap bitmap;
    memset(&bitmap, 0, sizeof bitmap);
    bitmap.width = 2;
    bitmap.height = 2;
    bitmap.bytes_per_row = 6;
    bitmap.planes = 1;
    bitmap.bits_per_pixel = 24;
    bitmap.pixels = pixels;
    CHECK(tav6(&bitmap, 200, 100, 50) == 0);
    CHECK(memcmp(pixels, expected, sizeof pixels) == 0);
}

int main(int argc, char **argv) {
    const int check_game = argc > 1 && strcmp(argv[1], "--game") == 0;
    int32_t status[VOREL_STATUS_WORDS];
    int i;
    for (i = 0; i < VOREL_STATUS_WORDS; ++i) status[i] = untouched;

    check_version();
    new_game(status, check_game);
    apply_answer(status, check_game);
    CHECK(tav4(status, -1, VOREL_STRATEGY_RANDOM_SETTINGS, 1) == 0); /* seed */
    value_file_round_trip();
    recolour_picture();

    printf("vorel %s consumer: %s%s\n", VOREL_VERSION_STRING, failures ? "FAILED" : "ok",
           check_game ? "" : " (game results not checked)");
    return failures ? 1 : 0;
}
