"""Whole games: a strategy played against every admissible code.

Strategy-library strategies are played by the library itself (on `threads`
workers); the engine's strategies by a walk of their decision tree here,
as `vorel evaluate` walks it: with randomness off the next guess depends
only on the answers so far, so each distinct history is searched once."""

import json
from dataclasses import dataclass, field
from typing import Dict

from . import _engine
from ._library import library
from ._strategy_library import GUESS_LIMIT, LibraryGame
from .codes import code_text, score
from .errors import InvalidGame
from .game import LIBRARY_MAX_CODE_SPACE, check_shape
from .strategies import parse_strategy, propose_engine_guess


@dataclass(frozen=True)
class Evaluation:
    positions: int
    colours: int
    repeat_limit: object  # None: no limit
    strategy: str
    secrets: int
    solved: int
    unsolved: int  # secrets needing more than 100 guesses
    total_guesses: int  # over the solved secrets, each final guess included
    worst_case: int
    first_guess: str
    # guesses -> secrets found with exactly that many; only counts above 0
    histogram: Dict[int, int] = field(default_factory=dict)

    @property
    def average(self):
        return self.total_guesses / self.solved if self.solved else 0.0


def _library_figures(positions, colours, max_repeat, strategy, threads):
    game = LibraryGame(positions, colours, max_repeat)
    figures = game.evaluate(strategy.library_id, strategy.name, threads)
    histogram = {g: figures.secrets_by_guesses[g] for g in range(1, GUESS_LIMIT + 1) if figures.secrets_by_guesses[g]}
    first = code_text(figures.first_guess, positions, colours)
    return figures.secrets, figures.solved, figures.unsolved, figures.total_guesses, figures.worst_case, first, histogram


def _engine_figures(positions, colours, max_repeat, strategy):
    held = library()
    driver = _engine.EngineGame(held.lib, positions, colours, max_repeat, False)
    in_library = strategy.is_auto and colours**positions <= LIBRARY_MAX_CODE_SPACE
    auto_game = LibraryGame(positions, colours, max_repeat) if in_library else None
    histogram, totals = {}, {"unsolved": 0, "first": None}

    def position(history):
        driver.new_game()
        for guess, exact, colour in history:
            driver.apply(guess, exact, colour)

    def walk(history, secrets):
        if len(history) >= GUESS_LIMIT:
            totals["unsolved"] += len(secrets)
            return
        guess = None
        # The last candidate, and the lower of two, auto plays without asking
        # (as the terminal's walk does); the library's guess needs no engine.
        if auto_game is not None and len(secrets) > 2:
            guess = auto_game.auto_guess(history)
        if guess is None:
            position(history)
            guess = propose_engine_guess(driver, strategy, [g for g, _, _ in history]).code
        if totals["first"] is None:
            totals["first"] = guess
        parts = {}
        for secret in secrets:
            answer = score(guess, secret, positions, colours)
            if answer[0] == positions:
                histogram[len(history) + 1] = histogram.get(len(history) + 1, 0) + 1
            else:
                parts.setdefault(answer, []).append(secret)
        for (exact, colour), part in sorted(parts.items()):
            walk(history + [(guess, exact, colour)], part)

    with held.engine_lock:
        held.engine_owner = None  # every Game replays its position after this
        driver.new_game()
        secrets = [driver.report.lowest]
        for _ in range(driver.report.count - 1):
            secrets.append(driver.next_candidate(secrets[-1]))
        walk([], secrets)
    solved = sum(histogram.values())
    total = sum(g * n for g, n in histogram.items())
    worst = max(histogram) if histogram else 0
    first = code_text(totals["first"], positions, colours)
    return len(secrets), solved, totals["unsolved"], total, worst, first, dict(sorted(histogram.items()))


def evaluate(positions=4, colours=6, strategy="auto", repeat_limit=None, threads=1):
    """Plays `strategy` against every admissible code of the game and returns
    the figures. `threads` (library strategies only): 1 runs in this thread,
    0 takes one per hardware thread; the figures are the same either way."""
    max_repeat = check_shape(positions, colours, repeat_limit)
    chosen = parse_strategy(strategy)
    if chosen.library_id is not None:
        if colours**positions > LIBRARY_MAX_CODE_SPACE:
            raise InvalidGame(f"the strategy library plays games of at most {LIBRARY_MAX_CODE_SPACE:,} codes")
        if isinstance(threads, bool) or not isinstance(threads, int) or threads < 0:
            raise ValueError(f"threads is 0 (one per hardware thread) or more, not {threads!r}")
        figures = _library_figures(positions, colours, max_repeat, chosen, threads)
    else:
        figures = _engine_figures(positions, colours, max_repeat, chosen)
    limit = None if repeat_limit is None else max_repeat
    return Evaluation(positions, colours, limit, chosen.name, *figures[:6], histogram=figures[6])


def decision_tree(positions=4, colours=6, strategy="most-parts", repeat_limit=None):
    """A strategy-library strategy's decision tree over every secret, as the
    JSON object `vorel evaluate --tree` writes (docs/evaluate-output.md)."""
    max_repeat = check_shape(positions, colours, repeat_limit)
    chosen = parse_strategy(strategy)
    if chosen.library_id is None:
        raise InvalidGame(f"decision_tree plays the strategy library's strategies, not {chosen.name}")
    return json.loads(LibraryGame(positions, colours, max_repeat).tree_json(chosen.library_id, chosen.name))
