"""A game: the engine's candidates after each answer, their statistics, and
the guesses a strategy suggests.

The engine (vorel.h) keeps one game per process. Each Game keeps its own
history, and whenever it needs the engine while another Game was the last
to use it, it sets its game up again and replays its answers; a lock keeps
one thread at a time inside the engine. So any number of Game objects may
live side by side, in any threads."""

import itertools
from dataclasses import dataclass
from typing import Dict, List, Optional, Tuple

from . import _engine
from ._library import library
from ._strategy_library import LibraryGame
from .codes import check_answer, code_text, parse_code, score
from .errors import InconsistentAnswer, InvalidGame, VorelError
from .strategies import Proposal, parse_strategy, propose_engine_guess

MAX_CODE_SPACE = 100_000_000  # VOREL_MAX_CODE_SPACE
LIBRARY_MAX_CODE_SPACE = 4_194_304  # VOREL_LIBRARY_MAX_CODE_SPACE


@dataclass(frozen=True)
class Step:
    guess: str
    exact: int
    colour: int
    candidates: int  # candidates left after this answer


@dataclass(frozen=True)
class Statistics:
    candidates: int
    # Per position (from 0): the colours some candidate has there, as letters.
    possible: List[str]
    # Per position: the colour every candidate has there, or None.
    fixed: List[Optional[str]]
    # cells[p][c]: candidates with colour c at position p.
    cells: List[List[int]]
    # Per colour letter, (fewest, most) occurrences among the candidates:
    # known at the start and with track_bounds=True, else None.
    colour_bounds: Optional[Dict[str, Tuple[int, int]]]


def check_shape(positions, colours, repeat_limit):
    """The engine's max_repeat for a shape, or InvalidGame."""
    for name, value in (("positions", positions), ("colours", colours)):
        if isinstance(value, bool) or not isinstance(value, int):
            raise InvalidGame(f"{name} must be a whole number, not {value!r}")
    if not 1 <= positions <= 8:
        raise InvalidGame(f"a game has 1 to 8 positions, not {positions}")
    if not 1 <= colours <= 20:
        raise InvalidGame(f"a game has 1 to 20 colours, not {colours}")
    if colours**positions > MAX_CODE_SPACE:
        raise InvalidGame(f"{colours}^{positions} codes are more than the engine's {MAX_CODE_SPACE:,}")
    if repeat_limit is None:
        return positions
    if isinstance(repeat_limit, bool) or not isinstance(repeat_limit, int) or repeat_limit < 1:
        raise InvalidGame(f"the repeat limit is None or a whole number from 1, not {repeat_limit!r}")
    return min(repeat_limit, positions)


class Candidates:
    """The candidates as code strings, read through the engine's navigation
    while they are iterated (a game of millions is never held in a list):
    len() is the count, iteration goes up from the lowest, list() takes them
    all. Answering the game during an iteration ends it with a VorelError."""

    def __init__(self, game):
        self._game = game
        self._version = game._version

    def __len__(self):
        return self._game._count

    def __iter__(self):
        game, version = self._game, self._version
        code = None
        for _ in range(len(self)):
            with game._engine() as engine:
                if game._version != version:
                    raise VorelError("the game was answered while its candidates were being read")
                code = engine.report.lowest if code is None else engine.next_candidate(code)
            yield code_text(code, game.positions, game.colours)

    def __getitem__(self, index):
        # Reads only as far as the index asks; negative indexes read them all.
        if isinstance(index, slice):
            if all(v is None or v >= 0 for v in (index.start, index.stop, index.step)):
                return list(itertools.islice(self, index.start, index.stop, index.step))
            return list(self)[index]
        if index < 0:
            return list(self)[index]
        for position, code in enumerate(self):
            if position == index:
                return code
        raise IndexError(f"candidate {index} of {len(self)}")

    def __repr__(self):
        shown = []
        for code in self:
            if len(shown) == 5:
                shown.append("...")
                break
            shown.append(code)
        return f"<{len(self)} candidates: {' '.join(shown)}>"


class Game:
    """A game of `positions` (1-8) over `colours` (1-20), each colour at most
    `repeat_limit` times in a code (None: no limit).

    Codes are letter strings as the terminal types them ("AABC": A is colour
    0, the first letter position 0); a code index (int) is accepted too."""

    def __init__(self, positions=4, colours=6, repeat_limit=None, track_bounds=False):
        self.max_repeat = check_shape(positions, colours, repeat_limit)
        self.positions, self.colours = positions, colours
        self.repeat_limit = repeat_limit if repeat_limit is None else self.max_repeat
        self._library = library()
        self._driver = _engine.EngineGame(self._library.lib, positions, colours, self.max_repeat, track_bounds)
        self._track_bounds = track_bounds
        self._steps = []  # (guess index, exact, colour, candidates)
        self._version = 0
        self._strategy_games = None
        with self._engine() as engine:
            self._count = engine.report.count

    # -- the engine, replayed when another Game used it last
    class _Held:
        def __init__(self, game):
            self.game = game

        def __enter__(self):
            held = self.game._library
            held.engine_lock.acquire()
            try:
                if held.engine_owner is not self.game:
                    held.engine_owner = None
                    self.game._replay()
                    held.engine_owner = self.game
            except BaseException:
                held.engine_lock.release()
                raise
            return self.game._driver

        def __exit__(self, *exc):
            self.game._library.engine_lock.release()

    def _engine(self):
        return Game._Held(self)

    def _replay(self):
        self._driver.new_game()
        for guess, exact, colour, _ in self._steps:
            self._driver.apply(guess, exact, colour)

    # -- the public face
    @property
    def history(self):
        """The answers given so far, oldest first."""
        return [Step(self.code_text(g), e, c, n) for g, e, c, n in self._steps]

    @property
    def solved(self):
        return bool(self._steps) and self._steps[-1][1] == self.positions

    @property
    def candidates(self):
        return Candidates(self)

    @property
    def code_space(self):
        return self.colours**self.positions

    def code_text(self, code):
        return code_text(parse_code(code, self.positions, self.colours), self.positions, self.colours)

    def answer(self, guess, exact, colour):
        """Records that `guess` got `exact` exact hits and `colour` colour hits
        (right colour, other place); returns the candidates left. An answer no
        candidate gives raises InconsistentAnswer and leaves the game as it was."""
        code = parse_code(guess, self.positions, self.colours)
        check_answer(exact, colour, self.positions)
        with self._engine() as engine:
            report = engine.apply(code, exact, colour)
            if report.count == 0:
                self._library.engine_owner = None  # the engine holds the refused position: replay
                raise InconsistentAnswer(
                    f"no candidate gives {exact} exact and {colour} colour to {self.code_text(code)}",
                    possible=self._possible_answers(code),
                )
            self._steps.append((code, exact, colour, report.count))
            self._version += 1
            self._count = report.count
            return report.count

    def _possible_answers(self, code):
        """The answers the candidates could give to `code`, when they are few enough to score here."""
        if self._count > 10_000:
            return []
        scored = {score(code, parse_code(c, self.positions, self.colours), self.positions, self.colours)
                  for c in self.candidates}
        return sorted(scored)

    def undo(self):
        """Takes the last answer back."""
        if not self._steps:
            raise VorelError("there is no answer to take back")
        self._steps.pop()
        self._version += 1
        self._library.engine_owner = None
        with self._engine() as engine:
            self._count = engine.report.count

    @property
    def statistics(self):
        with self._engine() as engine:
            report = engine.report
        letters = [chr(ord("A") + c) for c in range(self.colours)]
        count = report.count
        possible = ["".join(letters[c] for c in range(self.colours) if row[c] > 0) for row in report.cells]
        fixed = [next((letters[c] for c in range(self.colours) if count and row[c] == count), None)
                 for row in report.cells]
        bounds = None
        if self._track_bounds or not self._steps:
            bounds = {letters[c]: (report.colour_min[c], report.colour_max[c]) for c in range(self.colours)}
        return Statistics(count, possible, fixed, [list(row) for row in report.cells], bounds)

    def suggest(self, strategy="auto"):
        """The next guess of `strategy` as a code string: "auto" (the default,
        the terminal's), an engine type by name ("codes", "candidates",
        "frequency", ...) or number 0-6, or one of the strategy library's
        ("most-parts", "entropy", "expected-size", "optimal", ...;
        vorel.strategy_names() lists them all)."""
        return self.code_text(self._proposal(parse_strategy(strategy)).code)

    def _proposal(self, strategy):
        if self._count == 0:
            raise VorelError("no candidate is left")
        if strategy.is_auto and self.code_space <= LIBRARY_MAX_CODE_SPACE:
            history = [(g, e, c) for g, e, c, _ in self._steps]
            guess = self._library_game().auto_guess(history)
            if guess is not None:
                return Proposal(guess, "the strategy library")
        if strategy.library_id is None:
            with self._engine() as engine:
                return propose_engine_guess(engine, strategy, [s[0] for s in self._steps])
        with self._engine() as engine:
            if engine.report.count == 1:
                return Proposal(engine.report.lowest, "the last candidate")
        game = self._library_game()
        history = [(g, e, c) for g, e, c, _ in self._steps]
        return Proposal(game.choose(strategy.library_id, strategy.name, history), strategy.name)

    def _library_game(self):
        # One handle per game: the optimal strategy keeps what it solved in it.
        if self._strategy_games is None:
            if self.code_space > LIBRARY_MAX_CODE_SPACE:
                raise InvalidGame(
                    f"the strategy library plays games of at most {LIBRARY_MAX_CODE_SPACE:,} codes; "
                    f"this one has {self.code_space:,}"
                )
            self._strategy_games = LibraryGame(self.positions, self.colours, self.max_repeat)
        return self._strategy_games

    def __repr__(self):
        limit = "no repeat limit" if self.repeat_limit is None else f"repeat limit {self.repeat_limit}"
        return f"<vorel.Game {self.positions} positions, {self.colours} colours, {limit}; {self._count} candidates>"
