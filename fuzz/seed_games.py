#!/usr/bin/env python3
"""Writes the worked games of the unit tests into the fuzz seed corpus.

Each game is encoded in the call-sequence format that fuzz/call_sequence.cpp
decodes, so the fuzzer starts from whole games (setup, answers, every search
type, list mode, randomness) instead of having to find them. The corpus
replay test runs the files on every test run. Rerun after changing the
format or the games:  python3 fuzz/seed_games.py
"""
import os
import struct

# Reader::value(): a byte below 224 names one of these; 224 and up, four raw bytes follow.
EDGES = [0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 20, 21, 100, 255, 256, 1000, 1295, 1296, 4096,
         65535, 500000, 12500000, 100000000, 100000001, 2**31 - 1, -2**31, 2**31 - 2, -2**31 + 1, -2, -7, 32768]
BUDGETS = [1, 2, 3, 7, 8, 64, 1000, 1 << 20, 2**31 - 1]   # Reader::budget()
RAW_TYPES = [0, 1, 2, 3, 4, 5, 6, 10, 7, -1, 11, -2**31]  # the tav4 types of a raw call (step 5)
SEARCH_TYPES = [0, 1, 2, 3, 4]                            # the types drive_search takes


def value(v):
    if v in EDGES:
        return bytes([EDGES.index(v)])
    return bytes([224]) + struct.pack('<i', v)


def budget(b):
    return bytes([BUDGETS.index(b)])


def new_game(positions, max_repeat, colours, flags=0, chunk=64):
    return bytes([6, flags]) + value(positions) + value(max_repeat) + value(colours) + budget(chunk)


def answer(guess, exact, total, chunk=64):
    return bytes([7]) + value(guess) + value(exact) + value(total) + budget(chunk)


def search(search_type, chunk=64, prepare=True):
    return bytes([8, SEARCH_TYPES.index(search_type)]) + budget(chunk) + bytes([1 if prepare else 0])


def raw_tav4(a, tav4_type, b=0):
    return bytes([5]) + value(0) + value(a) + bytes([RAW_TYPES.index(tav4_type)]) + value(b)


ENTER_LIST_MODE = bytes([12])


def every_search():
    return b''.join(search(t) for t in (0, 1, 2, 3, 4))


GAMES = {
    # 4x6: the openings of types 0 and 1, the answer (1, 1) to code 7, then
    # every search in bitset and in list mode.
    'game_4x6_searches': new_game(4, 4, 6) + search(0) + search(1) + answer(7, 1, 1) + every_search()
    + ENTER_LIST_MODE + every_search(),
    # 4x6: the constructed guesses, before and after two answers that leave one open position.
    'game_4x6_constructed': new_game(4, 4, 6) + raw_tav4(0, 5) + raw_tav4(0, 6) + answer(1211, 3, 3)
    + answer(1293, 0, 2) + raw_tav4(0, 6) + search(4) + ENTER_LIST_MODE + raw_tav4(0, 6) + search(4),
    # 4 positions, repeat 2, 5 colours: seeded random searches, then randomness off again.
    'game_4x5_repeat2_seeded': new_game(4, 2, 5) + answer(11, 0, 1) + raw_tav4(1, 10) + raw_tav4(-1, 10, 1234)
    + search(2) + search(3, chunk=64) + raw_tav4(0, 10) + search(3),
    # 4x6 without repeats, built by the subset sweep with colour bounds, small chunks.
    'game_4x6_repeat1_subset': new_game(4, 1, 6, flags=3, chunk=7) + answer(51, 2, 4, chunk=7) + every_search(),
    # 3 positions, repeat 2, 4 colours: answers that empty the set, searches on nothing.
    'game_3x4_emptied': new_game(3, 2, 4) + answer(0, 3, 3) + answer(0, 0, 0) + every_search(),
}

corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
for name, data in GAMES.items():
    with open(os.path.join(corpus, name), 'wb') as out:
        out.write(data)
