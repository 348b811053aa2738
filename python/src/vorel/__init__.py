"""vorel: the engine of a code-breaking game and its strategy library, from
Python, through ctypes over the shared library (libvorel.so, vorel.dll).

    import vorel
    game = vorel.Game(positions=4, colours=6)
    game.answer("AABB", 1, 0)          # 1 exact hit, no colour hit
    game.suggest()                     # the terminal's auto strategy
    game.suggest(strategy="entropy")   # one of the strategy library's
    vorel.evaluate(4, 6, strategy="most-parts").average

The library is found beside the package, then through the environment
variable VOREL_LIBRARY, then by the system's loader (see _library.py)."""

from ._library import ENVIRONMENT_VARIABLE
from . import codes as _codes
from .errors import (
    EngineFailure,
    InconsistentAnswer,
    InvalidAnswer,
    InvalidCode,
    InvalidGame,
    LibraryNotFound,
    StrategyRefused,
    UnknownStrategy,
    VorelError,
)
from .evaluation import Evaluation, decision_tree, evaluate
from .game import Candidates, Game, Statistics, Step
from .strategies import strategy_names


def score(guess, secret, positions=4, colours=6):
    """The answer to `guess` when `secret` is the code (code strings or
    indexes): (exact hits, colour hits)."""
    guess = _codes.parse_code(guess, positions, colours)
    return _codes.score(guess, _codes.parse_code(secret, positions, colours), positions, colours)


def library_path():
    """The path of the shared library in use (loading it if needed)."""
    from ._library import library

    return library().path


__version__ = "0.1.0"
__all__ = [
    "Candidates",
    "ENVIRONMENT_VARIABLE",
    "EngineFailure",
    "Evaluation",
    "Game",
    "InconsistentAnswer",
    "InvalidAnswer",
    "InvalidCode",
    "InvalidGame",
    "LibraryNotFound",
    "Statistics",
    "Step",
    "StrategyRefused",
    "UnknownStrategy",
    "VorelError",
    "decision_tree",
    "evaluate",
    "library_path",
    "score",
    "strategy_names",
]
