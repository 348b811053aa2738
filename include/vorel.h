/*
 * vorel - computation engine of a code-breaking game.
 *
 * A hidden code has `positions` places (1..8), each one of `colours` colours
 * (1..20), no colour more than `max_repeat` times. A guess is answered by its
 * exact hits and its colour hits. The engine keeps the codes still consistent
 * with every answer (the candidates), reports statistics about them, pages
 * through them and proposes guesses.
 *
 * The whole interface is the six functions below. Each takes four 32-bit
 * arguments and returns 0; results come back through caller memory. Game
 * calls (tav1..tav4) use a status block of VOREL_STATUS_WORDS int32 words.
 *
 * Long operations are passes: a start call, then continuation calls, each
 * with a budget in status word 0. In a marker pass word 0 reads -1 until the
 * pass ends; in a counted pass the caller splits a length it knows (the code
 * space, or the last reported candidate count) into budgets and the call that
 * reaches the end writes the status report.
 *
 * Thread rules: the engine state is one per process and unguarded; call the
 * game exports from one thread at a time and finish a pass before starting
 * another. The random generator's state belongs to each calling thread.
 * tav5 and tav6 use no engine state and may be called at any time.
 *
 * Codes are numbered 0 .. colours^positions - 1: the colour at position p is
 * digit p (position 0 least significant) of the index in base `colours`.
 *
 * Calls outside the limits or the protocol
 * -----------------------------------------
 * No call, with any arguments and in any order, reads or writes outside the
 * engine's own state and the caller's memory as documented (a status block of
 * 210 words, a value array of count + 1 words, a bitmap and its pixels), and
 * every call ends after work bounded by its budget or the game's size. Such
 * calls give results without meaning; what they are is fixed here so that a
 * caller's loop "call again while word 0 reads -1" always stops:
 *
 *  situation                                  what the engine does
 *  -----------------------------------------  --------------------------------
 *  tav1 start outside the limits: positions   the game is refused: a game with
 *  not 1..8, colours not 1..20, a code space  no codes and no candidates. The
 *  above 100,000,000, max_repeat below 0      fill pass ends in its first call
 *                                             (word 0 = 0), the build pass in
 *                                             its first call with a report of
 *                                             0 candidates (words 0 and 1
 *                                             only), filter passes report 0,
 *                                             navigation ends at once with
 *                                             word 0 = 0, tav4 types 0-3 refuse
 *                                             their preparation (word 0 = -1),
 *                                             type 4 completes with 0, types 5
 *                                             and 6 make no guess
 *  tav1 to tav4 with a null status block      nothing is done (tav4 type 10,
 *                                             which reads no status block,
 *                                             still applies its setting)
 *  tav1 fill or build call out of order, or   the pass carries on from its
 *  a build call after the build pass ended    position clamped into range; a
 *                                             build call after the end repeats
 *                                             the completion and its report
 *  tav2 continuation with no pass started,    works on the clamped state; a
 *  or a negative guess                        guess is taken modulo the code
 *                                             space; list entries outside the
 *                                             code space are dropped
 *  tav3 with word 1 outside the code space    word 1 is clamped into
 *                                             0 .. code space - 1
 *  tav3 skip calls over an empty set (or a    after one full lap without a
 *  set emptied by an abandoned pass)          candidate the move ends: word 0 =
 *                                             0, word 1 unchanged
 *  tav3 pick with a negative number           taken modulo the count into
 *                                             0 .. count - 1
 *  tav3 operation 1 before a filter pass has  refused: the engine stays in
 *  recorded every candidate (none since the   bitset mode. Only a pass that
 *  game began, or more than 500,000 left)     began with its start call, with
 *                                             no other pass or move in
 *                                             between, records them; a tav2
 *                                             continuation with no start call
 *                                             records nothing
 *  tav3 list move with an empty list          word 0 = 0, word 1 unchanged
 *  tav4 types 0-3: a continuation with no     the call ends as a completed
 *  search to continue (none prepared, a       search: word 0 = candidate count,
 *  refused preparation, after completion, or  word 1 = the code last handed
 *  another pass in between)                   back
 *  "the code last handed back" in these rows  the code the last report, move,
 *                                             pick or guess wrote into word 1
 *                                             (0 before any); never a place an
 *                                             unfinished move, pass or search
 *                                             had reached
 *  tav4 type 2 with no candidates, or types   completes with word 0 = 0 and
 *  0, 1, 3 when no pattern or code qualifies  word 1 = the code last handed back
 *  tav4 type 2 with more than 500,000 ties    the tie list keeps the first
 *                                             500,000; without randomness the
 *                                             last tied guess still wins
 *  tav4 types 0, 2, 3 in list mode when the   refused like in bitset mode
 *  code table would not fit                   (word 0 = -1)
 *  tav4 types 0, 2, 3 in bitset mode after a  refused (word 0 = -1) while the
 *  filter start call, before its pass ended   bitset holds codes the pass has
 *                                             not counted yet
 *  tav4 types 0 and 1 in list mode            the candidates are taken from the
 *                                             list; the result is the one
 *                                             bitset mode gives for the same set
 *  tav4 type 4 in list mode with an empty     completes at once: word 0 = 0,
 *  list                                       word 1 = the code last handed back
 *  tav4 type 4 continuation never prepared    the scan runs from the position
 *                                             earlier passes left, inside the
 *                                             code space or the list, and
 *                                             completes like a prepared scan
 *                                             (word 0 = candidate count); with
 *                                             no such position it completes at
 *                                             once with word 1 = the code last
 *                                             handed back
 *  tav5 on a name that exists and is no       word 0 = -1 at once: the name is
 *  regular file (a folder, FIFO, socket or    neither waited on nor replaced,
 *  device)                                    and the values are untouched
 *  tav5 read error during a load              word 0 = -1, values partly loaded
 *  tav5 save that cannot write a byte, or     word 0 = -1; the file keeps its
 *  whose flush or close fails                 old contents (or stays absent)
 *  tav5 with a negative count                 taken as 0 values
 *  tav5 with a count up to INT32_MAX          words 0 .. count only
 *  tav6 with a width or height of 0 or less,  the picture is left alone
 *  or pixel data beyond the address space
 */
#ifndef VOREL_H
#define VOREL_H

#include <stdint.h>

/* VOREL_VERSION_MAJOR, _MINOR, _PATCH and VOREL_VERSION_STRING, generated
 * from the project version and installed beside this header. */
#include "vorel_version.h"

/* 32-bit Windows: the callee pops its 16 bytes of arguments (stdcall).
 * Everywhere else the platform's default convention. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define VOREL_CALL __stdcall
#else
#define VOREL_CALL
#endif

/* Natively the shared library is built with hidden visibility and only the
 * six entry points are made visible. The Windows DLL exports them through its
 * module-definition file, under both their plain and decorated names. */
#if defined(VOREL_BUILDING_LIBRARY) && !defined(_WIN32)
#define VOREL_API __attribute__((visibility("default")))
#else
#define VOREL_API
#endif

/* Status block layout. n = positions, q = colours. */
#define VOREL_STATUS_WORDS 210
#define VOREL_STATUS_RESULT 0       /* budget in, result or -1 out */
#define VOREL_STATUS_CODE 1         /* code moved from / handed back */
#define VOREL_STATUS_FIXED_COLOUR 2 /* + p: colour, q if open, 0 if none */
#define VOREL_STATUS_COLOUR_MIN 10  /* + c: fewest occurrences of c */
#define VOREL_STATUS_COLOUR_MAX 30  /* + c: most occurrences of c */
#define VOREL_STATUS_CELL_COUNTS 50 /* + 20 p + c: candidates with c at p */
#define VOREL_STATUS_CELL_STRIDE 20
#define VOREL_STATUS_CELL(p, c) (VOREL_STATUS_CELL_COUNTS + VOREL_STATUS_CELL_STRIDE * (p) + (c))

/* Setup flags, status word 0 of the tav1 start call. */
#define VOREL_SETUP_SUBSET_SWEEP 1
#define VOREL_SETUP_TRACK_COLOUR_BOUNDS 2

/* Game limits. A game is 1..VOREL_MAX_POSITIONS positions over
 * 1..VOREL_MAX_COLOURS colours with at most VOREL_MAX_CODE_SPACE codes. */
#define VOREL_MAX_POSITIONS 8
#define VOREL_MAX_COLOURS 20
#define VOREL_MAX_CODE_SPACE 100000000
/* List mode holds at most this many candidates (tav3 operation 1). */
#define VOREL_LIST_CAPACITY 500000

/* Word 0 after a call: a marker pass not yet ended, a navigation that found
 * nothing in this call, a refused preparation, a guess not constructed, or a
 * failed value-file operation. */
#define VOREL_PENDING (-1)

/* tav1 continuation calls, argument a: the fill pass; any negative value
 * selects the build pass. */
#define VOREL_SETUP_FILL 0
#define VOREL_SETUP_BUILD (-1)

/* tav2: status word 0 holding this value marks a start call. */
#define VOREL_FILTER_START 0

/* tav3 arguments: direction, scan flag, operation. */
#define VOREL_NAV_UP 0         /* towards higher code indexes */
#define VOREL_NAV_DOWN 1       /* towards lower (any value but 0) */
#define VOREL_NAV_STEP 0       /* bitset mode: the step call of a move */
#define VOREL_NAV_SKIP 1       /* bitset mode: skip calls (any value but 0) */
#define VOREL_NAV_MOVE 0       /* operation: move to the next candidate */
#define VOREL_NAV_ENTER_LIST 1 /* operation: switch to list mode */
#define VOREL_NAV_PICK 2       /* operation: any other value picks an entry */

/* tav4 types 0-4, argument a: a preparation, or a continuation (any value
 * but 0). */
#define VOREL_SEARCH_PREPARE 0
#define VOREL_SEARCH_CONTINUE 1

/* tav4 type 10, argument a; a seed takes the low 15 bits of argument b. */
#define VOREL_RANDOM_OFF 0
#define VOREL_RANDOM_ON 1
#define VOREL_RANDOM_SEED (-1)
#define VOREL_RANDOM_SEED_MASK 0x7FFF

/* tav5 modes. */
#define VOREL_VALUES_LOAD 0
#define VOREL_VALUES_SAVE 1

/* tav4 strategy types. */
#define VOREL_STRATEGY_PATTERNS_TABLE 0
#define VOREL_STRATEGY_PATTERNS_SWEEP 1
#define VOREL_STRATEGY_CANDIDATE_SCAN 2
#define VOREL_STRATEGY_CODE_SPACE_SCAN 3
#define VOREL_STRATEGY_FREQUENCY 4
#define VOREL_STRATEGY_OPENING 5
#define VOREL_STRATEGY_LAST_POSITION 6
#define VOREL_STRATEGY_RANDOM_SETTINGS 10

/* The bitmap record read by tav6: the layout of the Windows BITMAP structure.
 * On 32-bit builds the pixel address is at byte 20, on 64-bit builds at byte
 * 24 (natural alignment). Pixels are 24-bit (blue, green, red), rows exactly
 * 3 * width bytes long with no padding. */
typedef struct vorel_bitmap {
    int32_t type;            /* not read */
    int32_t width;           /* pixels */
    int32_t height;          /* pixels */
    int32_t bytes_per_row;   /* not read */
    uint16_t planes;         /* not read */
    uint16_t bits_per_pixel; /* not read: must be 24 */
    void *pixels;
} vorel_bitmap;

#ifdef __cplusplus
extern "C" {
#endif

/* tav1: new game.
 * Start call (a >= 1): status[0] holds the setup flags; a = positions,
 *   b = max_repeat, c = colours. Writes nothing into the status block.
 * Fill pass (a == 0): marker pass, budget in bytes of the candidate bitset;
 *   word 0 reads 0 when done.
 * Build pass (a < 0): code sweep, a counted pass of colours^positions codes;
 *   or subset sweep (flag bit 0), a marker pass striking one family of codes
 *   per call. The call that ends it writes the status report. */
VOREL_API int32_t VOREL_CALL tav1(int32_t *status, int32_t a, int32_t b, int32_t c);

/* tav2: apply an answer. Start call when status[0] == 0 (guess as a code
 * index, exact_hits, total_hits = exact hits + colour hits; total_hits below
 * exact_hits tests the exact hits only). Continuation calls: status[0] is the
 * budget in codes (bitset mode, length colours^positions) or list entries
 * (list mode, length the last reported count); the call that reaches the end
 * writes the report. */
VOREL_API int32_t VOREL_CALL tav2(int32_t *status, int32_t guess, int32_t exact_hits, int32_t total_hits);

/* tav3: navigation. operation 0: move from the code in status[1] to the next
 * candidate (direction 0: higher indexes, else lower), in bitset mode by a
 * step call (scan == 0) then skip calls (scan != 0, budget in bytes in
 * status[0]) while status[0] reads -1. operation 1: enter list mode (only
 * after a filter pass left at most 500,000 candidates). Other operations:
 * pick list entry `direction` mod count into status[1]. */
VOREL_API int32_t VOREL_CALL tav3(int32_t *status, int32_t direction, int32_t scan, int32_t operation);

/* tav4: guess selection. type 0..4: a == 0 prepares, a != 0 continues (a
 * marker pass; word 1 holds the guess when word 0 stops reading -1). Types 5
 * and 6 construct a guess in one call (word 0 stays -1 when none applies).
 * Type 10: a = VOREL_RANDOM_OFF (0) randomness off, VOREL_RANDOM_ON (1) on,
 * VOREL_RANDOM_SEED (-1) seed with b & VOREL_RANDOM_SEED_MASK. Any other type
 * does nothing, not even to word 0.
 * Types 0-3: a preparation writes only word 0: -1 when refused (its code table
 * would not fit in the work area, in bitset or list mode, or no game is set
 * up), else 0 (types 0, 1) or the candidate count (types 2, 3). Continuation
 * budgets: types 2 and 3 in guesses / codes of the lap; types 0 and 1 ignore
 * word 0 and evaluate one pattern per call. In list mode types 0 and 1 take
 * the candidates from the list and propose the same pattern as in bitset mode.
 * A continuation call with no prepared, unfinished search of its type (none
 * prepared, refused, already completed, or another pass ran in between) ends
 * as a completed search: word 0 = the candidate count, word 1 = the code last
 * handed back; prepare again for a new proposal. When no guess could be taken
 * at all (no candidates for type 2, no admissible code or pattern), word 1
 * repeats the code last handed back.
 * Type 4 with no candidate (bitset mode) takes nothing either and completes
 * with word 0 = 0 and the code the search started from in word 1: the code
 * last handed back, or, when its preparation came right after continuation
 * calls of a type 3 search that had not yet completed, the best code that
 * search had taken so far (with no candidate it takes every admissible code
 * it meets, so the last admissible code its lap reached).
 * Types 0 and 1 rate fixed colour patterns and may propose a code that was
 * already played (its answer would tell nothing new): a front end that plays
 * their proposals blindly can loop for ever. Check the proposal against the
 * history and fall back to another type, as a candidate scan always offers a
 * candidate.
 * Budgets: a continuation does work in proportion to its budget, so size it
 * by the time one call may take. Type 2 evaluates up to `budget` candidates
 * against every candidate, type 3 up to `budget` codes of the code space
 * against every candidate (a unit costs about candidates x positions byte
 * operations at worst, about a nanosecond a pair with the vector kernels); a
 * budget of about 2,000,000 / candidates units keeps a call to a few
 * milliseconds on a current desktop. Filter and build passes
 * cost a few nanoseconds per code, so budgets of some hundred thousand codes
 * are short. */
VOREL_API int32_t VOREL_CALL tav4(int32_t *status, int32_t a, int32_t type, int32_t b);

/* tav5: value file. values[0] is the result (0 success, -1 failure),
 * values[1..count] the values. mode 0 loads count bytes (a short file leaves
 * the rest 0), mode 1 saves the low 8 bits of each value; any other mode only
 * sets values[0] = -1. One byte per value, no header. Every failure reads -1:
 * a file that cannot be opened (values untouched), a read error (values then
 * partly loaded), a byte or the final flush or close that cannot be written.
 * Only regular files are read or replaced: a name that exists and is a
 * folder, FIFO, socket or device fails at once, without blocking and with the
 * values untouched; a name that does not exist yet is created by a save.
 * A save writes a new file in the same folder and puts it in place of the old
 * one only once every byte is written and the file closed, so a failed save
 * leaves the old file as it was (or no file, if there was none). On Linux the
 * new file has no name until then, so a process killed while it writes leaves
 * nothing behind (elsewhere, or on a file system that cannot make such files,
 * its temporary file may remain beside the old one). The new file keeps the
 * old one's permissions and, on POSIX systems, its owner and group as far as
 * the caller may give them (root keeps both, a member of the file's group
 * keeps the group). A save through a symbolic link replaces the file it
 * points to, or creates it if the link points to a name that does not exist
 * yet. The folder must let the caller create a file in it. Every name up to
 * the system's length limit (on Linux 4,095 bytes) can be used. A negative
 * count is taken as 0; a null file name fails; with a null value array
 * nothing is done. */
VOREL_API int32_t VOREL_CALL tav5(int32_t *values, const char *file_name, int32_t mode, int32_t count);

/* tav6: bitmap recolour. Every pixel with exactly the colour of the first
 * pixel of the last row in memory gets the colour (red, green, blue), low 8
 * bits of each. Pictures with a width or height of 0 or less, more than
 * 2^31 - 1 pixels or pixel data that would not fit in the address space are
 * left alone, and so is a null record or pixel address. */
VOREL_API int32_t VOREL_CALL tav6(vorel_bitmap *bitmap, int32_t red, int32_t green, int32_t blue);

#ifdef __cplusplus
}
#endif

#endif /* VOREL_H */
