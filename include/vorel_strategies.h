/*
 * vorel strategies - the strategy library's guess strategies, from C.
 *
 * The strategies beyond the engine's own (most-parts, entropy, expected-size,
 * optimal and any the library adds later), in the same shared library and DLL
 * as the six exports of vorel.h but apart from them: these functions share
 * no state with the engine and never touch it. A front end may play a game
 * on the engine and ask these functions for guesses, or use them alone.
 *
 * A game handle holds the admissible codes of one game shape. Every function
 * returns VOREL_OK (0) or a negative error code (VOREL_E_..., see
 * vorel_error_text; vorel_auto_guess also VOREL_AUTO_ENGINE) and writes its results through caller memory only when
 * it succeeds; on an error nothing is written but what the function names.
 *
 * Codes are numbered as by the engine: index = sum of colour(p) x
 * colours^p, position 0 the least significant digit. A code is admissible
 * when no colour occurs in it more than max_repeat times; every strategy
 * chooses among all admissible codes, candidates or not.
 *
 * A history is an array of `steps` records of three int32 words each: the
 * guess (a code index), its exact hits and its colour hits (right colour,
 * other place), oldest first.
 *
 * Thread rules: the library keeps no global state. A handle may be used by
 * several threads at once (each call works on storage of its own, or on
 * storage it takes from the handle under the handle's own lock), but must
 * not be freed while a call on it runs. vorel_evaluate, vorel_tree_json and
 * vorel_tree_file may start worker threads of their own and end them before
 * they return. No C++ exception leaves any of these functions: running out
 * of memory reads VOREL_E_MEMORY.
 *
 * Time: a heuristic's first guess of a game whose openings do not ship with
 * the library (those of more than 65,536 admissible codes, but 6 positions of
 * 9 colours) is found on first use by playing the whole game once per repeat
 * pattern, which takes from seconds to hours on the largest games; the
 * handle keeps it. The optimal strategy searches exhaustively and refuses
 * more than VOREL_OPTIMAL_MOST_CODES candidates (VOREL_E_TOO_LARGE).
 *
 * The header is C89: it needs only <stdint.h> (through vorel.h).
 */
#ifndef VOREL_STRATEGIES_H
#define VOREL_STRATEGIES_H

#include "vorel.h"

/* Results. Every function returns one of these. */
#define VOREL_OK 0
#define VOREL_E_ARGUMENT (-1)     /* a null pointer, or a count or id out of range */
#define VOREL_E_GAME (-2)         /* a shape outside the library's limits */
#define VOREL_E_STRATEGY (-3)     /* no strategy has this id or name */
#define VOREL_E_HISTORY (-4)      /* a guess that is no code, or an answer no code gives */
#define VOREL_E_INCONSISTENT (-5) /* no admissible code gives every answer of the history */
#define VOREL_E_BUFFER (-6)       /* the caller's buffer is too small; the size needed is written */
#define VOREL_E_MEMORY (-7)       /* out of memory */
#define VOREL_E_FILE (-8)         /* the file could not be written */
#define VOREL_E_TOO_LARGE (-9)    /* the work would be too large (optimal, tree text beyond 2 GB) */
#define VOREL_E_UNFINISHED (-10)  /* the strategy gave no guess */
#define VOREL_E_INTERNAL (-11)    /* any other failure inside the library */
/* Not an error: vorel_auto_guess leaves this guess to the engine's mix. */
#define VOREL_AUTO_ENGINE 1

/* Game limits of the strategy library: 1 to 8 positions, 1 to 20 colours,
 * and at most VOREL_LIBRARY_MAX_CODE_SPACE codes (colours^positions). */
#define VOREL_LIBRARY_MAX_CODE_SPACE 4194304
/* The optimal strategy searches at most this many candidates (all the
 * codes of 4 positions and 6 colours). */
#define VOREL_OPTIMAL_MOST_CODES 1296
/* A secret that needs more guesses than this is counted as not solved (no
 * strategy of the library comes near it), as by the terminal front end. */
#define VOREL_GUESS_LIMIT 100
/* Words of one history step: guess, exact hits, colour hits. */
#define VOREL_STEP_WORDS 3

/* A game handle: opaque, made by vorel_game_create, freed by vorel_game_free. */
typedef struct vorel_game vorel_game;

/* The figures of a strategy played against every admissible code. Only
 * int32 fields, so that the record has one layout for every compiler. */
typedef struct vorel_evaluation {
    int32_t secrets;       /* admissible codes played */
    int32_t solved;        /* secrets found within VOREL_GUESS_LIMIT guesses */
    int32_t unsolved;      /* secrets - solved */
    int32_t total_guesses; /* over the solved secrets, each final guess included */
    int32_t worst_case;    /* most guesses a solved secret needed */
    int32_t first_guess;   /* the strategy's first guess (a code index) */
    /* secrets_by_guesses[g]: secrets found with the g-th guess; entry 0 is 0. */
    int32_t secrets_by_guesses[VOREL_GUESS_LIMIT + 1];
} vorel_evaluation;

#ifdef __cplusplus
extern "C" {
#endif

/* vorel_game_create: a handle for the game of `positions` (1..8) over
 * `colours` (1..20) with at most `max_repeat` of each colour in a code
 * (1..positions; more is the same as positions, no limit).
 * On success *game holds the new handle (free it with vorel_game_free); on
 * an error *game is set to NULL.
 * Returns VOREL_OK; VOREL_E_ARGUMENT when game is NULL; VOREL_E_GAME when the
 * shape is outside the limits, max_repeat is below 1 or the code space is
 * above VOREL_LIBRARY_MAX_CODE_SPACE; VOREL_E_MEMORY.
 * The handle takes about colours^positions x (positions + colours + 4) bytes
 * (17 MB for 8 positions of 6 colours). */
VOREL_API int32_t VOREL_CALL vorel_game_create(int32_t positions, int32_t colours, int32_t max_repeat,
                                               vorel_game **game);

/* vorel_game_free: frees a handle and everything it keeps. NULL is allowed
 * and does nothing. Returns VOREL_OK. */
VOREL_API int32_t VOREL_CALL vorel_game_free(vorel_game *game);

/* vorel_game_shape: the game of a handle as the library keeps it; max_repeat
 * reads `positions` when there is no limit. Any of the three pointers may be
 * NULL. Returns VOREL_OK, or VOREL_E_ARGUMENT when game is NULL. */
VOREL_API int32_t VOREL_CALL vorel_game_shape(const vorel_game *game, int32_t *positions, int32_t *colours,
                                              int32_t *max_repeat);

/* vorel_strategy_count: how many strategies the library has; their ids are
 * 0 .. count - 1. */
VOREL_API int32_t VOREL_CALL vorel_strategy_count(void);

/* vorel_strategy_name: the name of strategy `strategy` ("most-parts",
 * "entropy", "expected-size", "optimal", ...), a constant string that lives
 * as long as the library is loaded; NULL for an id that is no strategy. */
VOREL_API const char *VOREL_CALL vorel_strategy_name(int32_t strategy);

/* vorel_strategy_id: the id (0 or more) of the strategy named `name`,
 * exactly as vorel_strategy_name spells it; VOREL_E_STRATEGY for any other
 * text, VOREL_E_ARGUMENT for NULL. */
VOREL_API int32_t VOREL_CALL vorel_strategy_id(const char *name);

/* vorel_choose_guess: the guess strategy `strategy` makes after `history`
 * (`steps` records of VOREL_STEP_WORDS words, see above; history may be NULL
 * when steps is 0). The candidates are the admissible codes that give every
 * answer of the history; with one left, it is the guess.
 * On success *guess holds the code index of the guess.
 * Returns VOREL_OK; VOREL_E_ARGUMENT (game or guess NULL, steps negative,
 * history NULL with steps above 0); VOREL_E_STRATEGY; VOREL_E_HISTORY (a
 * guess outside 0 .. colours^positions - 1, or an answer that no code can
 * give to that guess); VOREL_E_INCONSISTENT (no candidate left: an answer
 * was mistyped); VOREL_E_TOO_LARGE (optimal with more than
 * VOREL_OPTIMAL_MOST_CODES candidates); VOREL_E_UNFINISHED; VOREL_E_MEMORY.
 * Optimal solves the rest of the game to choose: the handle keeps what it
 * solved, so the guesses of one game after the first come quickly. */
VOREL_API int32_t VOREL_CALL vorel_choose_guess(vorel_game *game, int32_t strategy, const int32_t *history,
                                                int32_t steps, int32_t *guess);

/* vorel_auto_guess: the guess of the front ends' `auto` after `history`
 * (as for vorel_choose_guess), where the strategy library makes it: on the
 * games a decision tree ships for (3 positions of 4 colours, 4 of 6 and 5
 * of 8 with no repeat limit: the look-ahead's trees; 6 of 9: entropy's
 * first guesses), the tree's guess while the history stays in it; then, on
 * games whose entropy opening ships (see Time above), the last candidate
 * where one is left, and entropy's guess while the candidates times the
 * admissible codes stay within 2^35. Elsewhere it returns
 * VOREL_AUTO_ENGINE and writes nothing: there the caller's mix of the
 * engine's strategies (vorel.h) chooses, as the terminal front end's does.
 * On success *guess holds the code index of the guess.
 * Returns VOREL_OK; VOREL_AUTO_ENGINE; VOREL_E_ARGUMENT (game or guess NULL,
 * steps negative, history NULL with steps above 0); VOREL_E_HISTORY;
 * VOREL_E_INCONSISTENT (on a game the library plays: elsewhere the engine
 * finds it); VOREL_E_UNFINISHED; VOREL_E_MEMORY. The first call
 * on a handle reads the game's tree (some milliseconds for the largest);
 * the handle keeps it. */
VOREL_API int32_t VOREL_CALL vorel_auto_guess(vorel_game *game, const int32_t *history, int32_t steps, int32_t *guess);

/* vorel_evaluate: plays strategy `strategy` from the start of the game
 * against every admissible code as the secret, on `threads` workers (1: the
 * calling thread alone; 0: one per hardware thread; at most 64 are used).
 * The figures do not depend on the number of threads. On success *figures
 * holds them (see vorel_evaluation).
 * Returns VOREL_OK; VOREL_E_ARGUMENT (game or figures NULL, threads
 * negative); VOREL_E_STRATEGY; VOREL_E_TOO_LARGE (optimal on a game of more
 * than VOREL_OPTIMAL_MOST_CODES admissible codes; 4 positions of 6 colours
 * take it about 9 seconds); VOREL_E_UNFINISHED; VOREL_E_MEMORY. */
VOREL_API int32_t VOREL_CALL vorel_evaluate(vorel_game *game, int32_t strategy, int32_t threads,
                                            vorel_evaluation *figures);

/* vorel_tree_json: the strategy's decision tree over every admissible code,
 * as the JSON text `vorel evaluate --tree` writes (docs/evaluate-output.md:
 * FILE.json), into `buffer`. *length receives the bytes of the text, not
 * counting the terminating NUL, which is written too: capacity must be at
 * least *length + 1. A first call with buffer NULL and capacity 0 asks for
 * the size (it returns VOREL_E_BUFFER and writes *length); a buffer too
 * small is left untouched. Each call walks the tree again.
 * Returns VOREL_OK; VOREL_E_ARGUMENT (game or length NULL, capacity
 * negative, buffer NULL with capacity above 0); VOREL_E_STRATEGY;
 * VOREL_E_BUFFER; VOREL_E_TOO_LARGE (as vorel_evaluate, or a text of 2^31 -
 * 1 bytes or more); VOREL_E_UNFINISHED; VOREL_E_MEMORY. */
VOREL_API int32_t VOREL_CALL vorel_tree_json(vorel_game *game, int32_t strategy, char *buffer, int32_t capacity,
                                             int32_t *length);

/* vorel_tree_file: the same text written to the file `path` (created, or
 * replaced when it exists), in one piece: the text is made first, so a
 * failed walk leaves the file alone.
 * Returns VOREL_OK; VOREL_E_ARGUMENT (game or path NULL); VOREL_E_FILE (the
 * file could not be opened, written or closed; a partly written file may
 * remain); and the errors of vorel_tree_json but VOREL_E_BUFFER. */
VOREL_API int32_t VOREL_CALL vorel_tree_file(vorel_game *game, int32_t strategy, const char *path);

/* vorel_error_text: a short English sentence for a result code (a constant
 * string, never NULL; "unknown error" for a code none of these functions
 * returns). */
VOREL_API const char *VOREL_CALL vorel_error_text(int32_t error);

#ifdef __cplusplus
}
#endif

#endif /* VOREL_STRATEGIES_H */
