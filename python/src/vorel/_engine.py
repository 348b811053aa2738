"""The six exports' protocol (vorel.h) for one game: setup, filter passes,
navigation and guess searches, each pass driven to its end with budgets
large enough that Python's per-call cost does not matter.

The engine's state is one per process; the caller holds the library's
engine lock and has put this game's position into the engine (game.py)."""

import ctypes

from .errors import EngineFailure

STATUS_WORDS = 210
PENDING = -1
FIXED_COLOUR, COLOUR_MIN, COLOUR_MAX, CELL_COUNTS, CELL_STRIDE = 2, 10, 30, 50, 20
TRACK_COLOUR_BOUNDS = 2
RANDOM_SETTINGS, RANDOM_OFF = 10, 0
PATTERNS_TABLE, PATTERNS_SWEEP, CANDIDATE_SCAN, CODE_SPACE_SCAN = 0, 1, 2, 3
FREQUENCY, OPENING, LAST_POSITION = 4, 5, 6

SWEEP_CODES = 1 << 20  # codes per build or filter call
BITSET_BYTES = 1 << 17  # bytes per fill or skip call
SEARCH_PAIRS = 200_000_000  # guess x candidate pairs per search call


class Report:
    """The status report of the last pass: the candidate count, the lowest
    candidate, and the statistics words."""

    def __init__(self, status, positions, colours):
        self.count = status[0]
        self.lowest = status[1]
        self.cells = [[status[CELL_COUNTS + CELL_STRIDE * p + c] for c in range(colours)] for p in range(positions)]
        self.colour_min = [status[COLOUR_MIN + c] for c in range(colours)]
        self.colour_max = [status[COLOUR_MAX + c] for c in range(colours)]


class EngineGame:
    def __init__(self, lib, positions, colours, max_repeat, track_bounds):
        self.lib = lib
        self.positions, self.colours, self.max_repeat = positions, colours, max_repeat
        self.track_bounds = track_bounds
        self.space = colours**positions
        self.status = (ctypes.c_int32 * STATUS_WORDS)()
        self.report = None

    def _marker_pass(self, budget, max_calls, call):
        for _ in range(max_calls):
            self.status[0] = budget
            call()
            if self.status[0] != PENDING:
                return
        raise EngineFailure(f"the engine did not end a pass within {max_calls} calls")

    def _counted_pass(self, length, budget, call):
        left = length
        while True:
            step = max(1, min(left, budget))
            self.status[0] = step
            call()
            left -= step
            if left <= 0:
                return

    def _read_report(self):
        report = Report(self.status, self.positions, self.colours)
        if not 0 <= report.count <= self.space or (report.count > 0 and not 0 <= report.lowest < self.space):
            raise EngineFailure(f"the engine reported {report.count} candidates and code {report.lowest}")
        self.report = report
        return report

    def new_game(self):
        s, lib = self.status, self.lib
        s[0] = TRACK_COLOUR_BOUNDS if self.track_bounds else 0
        lib.tav1(s, self.positions, self.max_repeat, self.colours)
        bitset_bytes = (self.space + 7) // 8
        self._marker_pass(BITSET_BYTES, bitset_bytes // BITSET_BYTES + 2, lambda: lib.tav1(s, 0, 0, 0))
        # Randomness off: the same position always gets the same guess.
        lib.tav4(s, RANDOM_OFF, RANDOM_SETTINGS, 0)
        self._counted_pass(self.space, SWEEP_CODES, lambda: lib.tav1(s, -1, 0, 0))
        return self._read_report()

    def apply(self, guess, exact, colour):
        s, lib = self.status, self.lib
        s[0] = 0  # start call
        lib.tav2(s, guess, exact, exact + colour)
        self._counted_pass(self.space, SWEEP_CODES, lambda: lib.tav2(s, 0, 0, 0))
        return self._read_report()

    def next_candidate(self, code):
        """The next candidate above `code`, round to the lowest past the top."""
        s, lib = self.status, self.lib
        s[1], s[0] = code, 0
        lib.tav3(s, 0, 0, 0)
        if s[0] == PENDING:
            bitset_bytes = (self.space + 7) // 8
            self._marker_pass(BITSET_BYTES, bitset_bytes // BITSET_BYTES + 2, lambda: lib.tav3(s, 0, 1, 0))
        if not 0 <= s[1] < self.space:
            raise EngineFailure(f"the engine moved to code {s[1]}")
        return s[1]

    def search(self, kind):
        """A guess search of type 0-4, or None when the engine refuses it."""
        s, lib, count = self.status, self.lib, self.report.count
        s[0] = PENDING
        lib.tav4(s, 0, kind, 0)
        if kind != FREQUENCY and s[0] == PENDING:
            return None
        if kind in (CANDIDATE_SCAN, CODE_SPACE_SCAN):
            budget = max(1, min(1 << 30, SEARCH_PAIRS // max(count, 1)))
            length = self.space if kind == CODE_SPACE_SCAN else count
        elif kind == FREQUENCY:
            budget, length = SWEEP_CODES, self.space
        else:  # one pattern per call, whatever the budget
            budget, length = 1, 1 << (self.positions + 4)
        self._marker_pass(budget, length // budget + 2, lambda: lib.tav4(s, 1, kind, 0))
        if s[0] != count or not 0 <= s[1] < self.space:
            raise EngineFailure(f"the engine ended a guess search with {s[0]} and code {s[1]}")
        return s[1]

    def construct(self, kind):
        """The opening (5) or last-position (6) guess, or None when it does not apply."""
        s = self.status
        s[0] = PENDING
        self.lib.tav4(s, 0, kind, 0)
        return None if s[0] == PENDING else s[1]
