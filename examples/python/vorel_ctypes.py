#!/usr/bin/env python3
"""A front end in a page of Python: one game of vorel through ctypes.

The engine breaks a secret (drawn at random, or given with --secret): it
proposes each guess, this script answers it as a player would, and the engine
narrows its candidates down. The whole protocol is here: a new game (start
call, fill pass, build pass), guess searches, filter passes, list mode and
picks to show the last candidates, and a value file for the game record.

    python3 vorel_ctypes.py --library build/native/lib/libvorel.so --secret FCBC

Colours are letters, A for colour 0; the leftmost letter is position 0.
This page shows the raw protocol; the vorel package (python/ in the source
tree, vorel_package.py beside this file) wraps it in a Game object.
On 32-bit Windows load vorel.dll with ctypes.WinDLL (the exports are
__stdcall) from a 32-bit Python; everything else stays the same.
"""
import argparse
import ctypes
import os
import random
import sys

STATUS_WORDS = 210  # VOREL_STATUS_WORDS
PENDING = -1  # word 0 while a marker pass runs (VOREL_PENDING)
RANDOM_SETTINGS = 10  # tav4 type that switches randomness
CODE_SPACE_SCAN = 3  # tav4 type: the best guess over the whole code space
BUDGET = 100_000  # codes per filter or build call: a few hundred microseconds


def load_library(path):
    loader = ctypes.WinDLL if os.name == "nt" else ctypes.CDLL
    try:
        library = loader(path)
    except OSError as error:
        sys.exit(
            f"vorel_ctypes.py: cannot load the vorel library {path!r}: {error}\n"
            "Give its path with --library (or VOREL_LIBRARY), e.g. --library build/app/lib/libvorel.so;\n"
            "the vorel package (python/ in the source tree) finds it by itself."
        )
    words = ctypes.POINTER(ctypes.c_int32)
    i32 = ctypes.c_int32
    for name in ("tav1", "tav2", "tav3", "tav4"):
        function = getattr(library, name)
        function.argtypes = [words, i32, i32, i32]
        function.restype = i32
    library.tav5.argtypes = [words, ctypes.c_char_p, i32, i32]
    library.tav5.restype = i32
    library.tav6.argtypes = [ctypes.c_void_p, i32, i32, i32]  # a vorel_bitmap record
    library.tav6.restype = i32
    return library


class Engine:
    """The game calls of the engine, each pass driven to its end."""

    def __init__(self, library, positions, colours):
        self.lib = library
        self.positions = positions
        self.colours = colours
        self.code_space = colours**positions
        self.status = (ctypes.c_int32 * STATUS_WORDS)()
        self.count = 0
        self.list_mode = False

    def marker_pass(self, call, budget):
        while True:
            self.status[0] = budget
            call()
            if self.status[0] != PENDING:
                return self.status[0]

    def counted_pass(self, call, length):
        done = 0
        while done < length:
            self.status[0] = min(BUDGET, length - done)
            call()
            done += BUDGET
        self.count = self.status[0]
        return self.count

    def new_game(self):
        s = self.status
        s[0] = 0  # setup flags: plain code sweep, no colour bounds
        self.lib.tav1(s, self.positions, self.positions, self.colours)  # max_repeat = positions: no limit
        self.marker_pass(lambda: self.lib.tav1(s, 0, 0, 0), 4096)  # fill pass, bytes per call
        self.lib.tav4(s, 0, RANDOM_SETTINGS, 0)  # randomness off: the same game every time
        self.list_mode = False
        return self.counted_pass(lambda: self.lib.tav1(s, -1, 0, 0), self.code_space)  # build pass

    def propose(self):
        s = self.status
        if self.count == 1:
            return s[1]  # the report's lowest candidate is the only one
        s[0] = PENDING
        self.lib.tav4(s, 0, CODE_SPACE_SCAN, 0)  # preparation
        if s[0] == PENDING:
            raise RuntimeError("the engine refused to prepare a guess search")
        self.marker_pass(lambda: self.lib.tav4(s, 1, CODE_SPACE_SCAN, 0), max(1, 2_000_000 // self.count))
        return s[1]

    def apply_answer(self, guess, exact_hits, total_hits):
        s = self.status
        length = self.count if self.list_mode else self.code_space
        s[0] = 0  # start call
        self.lib.tav2(s, guess, exact_hits, total_hits)
        return self.counted_pass(lambda: self.lib.tav2(s, guess, exact_hits, total_hits), length)

    def candidates(self):
        """Every candidate, through list mode and picks (few candidates only)."""
        s = self.status
        if not self.list_mode:
            self.lib.tav3(s, 0, 0, 1)
            self.list_mode = True
        found = []
        for entry in range(self.count):
            self.lib.tav3(s, entry, 0, 2)
            found.append(s[1])
        return found


def digits(code, positions, colours):
    return [code // colours**p % colours for p in range(positions)]


def code_text(code, positions, colours):
    return "".join(chr(ord("A") + c) for c in digits(code, positions, colours))


def parse_code(text, positions, colours):
    values = [ord(letter) - ord("A") for letter in text.upper()]
    if len(values) != positions or not all(0 <= v < colours for v in values):
        raise ValueError(f"'{text}' is not a code of {positions} letters from A to {chr(ord('A') + colours - 1)}")
    return sum(v * colours**p for p, v in enumerate(values))


def answer(guess, secret, positions, colours):
    """The player's answer: exact hits and total hits (exact plus colour hits)."""
    g, s = digits(guess, positions, colours), digits(secret, positions, colours)
    exact = sum(a == b for a, b in zip(g, s))
    total = sum(min(g.count(c), s.count(c)) for c in range(colours))
    return exact, total


def save_record(library, path, guesses, positions, colours):
    """The guesses as a value file, one byte per colour, read back to check it."""
    values = [0] + [c for guess in guesses for c in digits(guess, positions, colours)]
    saved = (ctypes.c_int32 * len(values))(*values)
    library.tav5(saved, path.encode(), 1, len(values) - 1)
    loaded = (ctypes.c_int32 * len(values))()
    library.tav5(loaded, path.encode(), 0, len(values) - 1)
    if saved[0] != 0 or loaded[0] != 0 or list(loaded)[1:] != values[1:]:
        raise RuntimeError(f"the game record in {path} did not read back")


def main():
    parser = argparse.ArgumentParser(description="The vorel engine breaks a secret code.")
    default_library = os.environ.get("VOREL_LIBRARY") or ("vorel.dll" if os.name == "nt" else "libvorel.so")
    parser.add_argument("--library", default=default_library, help="path of libvorel.so or vorel.dll")
    parser.add_argument("--positions", type=int, default=4)
    parser.add_argument("--colours", type=int, default=6)
    parser.add_argument("--secret", help="the code to break, e.g. FCBC (default: drawn at random)")
    parser.add_argument("--seed", type=int, help="seed for drawing the secret")
    parser.add_argument("--save", metavar="FILE", help="save the guesses as a value file")
    args = parser.parse_args()
    n, q = args.positions, args.colours
    if not (1 <= n <= 8 and 1 <= q <= 20 and q**n <= 100_000_000):
        parser.error("a game has 1 to 8 positions, 1 to 20 colours and at most 100,000,000 codes")
    try:
        secret = parse_code(args.secret, n, q) if args.secret else random.Random(args.seed).randrange(q**n)
    except ValueError as error:
        parser.error(str(error))

    engine = Engine(load_library(args.library), n, q)
    print(f"Game: {n} positions, {q} colours; {engine.new_game()} codes. Secret: {code_text(secret, n, q)}")
    guesses = []
    while True:
        guess = engine.propose()
        guesses.append(guess)
        exact, total = answer(guess, secret, n, q)
        left = engine.apply_answer(guess, exact, total)
        print(f"{len(guesses):3}  {code_text(guess, n, q)}  {exact} exact, {total - exact} colour  {left:8} left")
        if exact == n:
            break
        if left == 0 or len(guesses) >= 20:
            raise RuntimeError("the engine lost the secret")
        if left <= 5:
            print("     candidates:", " ".join(code_text(c, n, q) for c in engine.candidates()))
    if args.save:
        save_record(engine.lib, args.save, guesses, n, q)
    print(f"Solved in {len(guesses)} guesses.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
