"""The strategy library's C interface (vorel_strategies.h) behind one game
shape: a handle that lives as long as this object."""

import ctypes

from ._library import library
from .errors import EngineFailure, InconsistentAnswer, InvalidAnswer, InvalidGame, StrategyRefused, UnknownStrategy

GUESS_LIMIT = 100  # VOREL_GUESS_LIMIT

E_ARGUMENT, E_GAME, E_STRATEGY, E_HISTORY, E_INCONSISTENT, E_BUFFER = -1, -2, -3, -4, -5, -6
E_MEMORY, E_FILE, E_TOO_LARGE, E_UNFINISHED = -7, -8, -9, -10
AUTO_ENGINE = 1  # VOREL_AUTO_ENGINE: the engine's mix chooses


class Figures(ctypes.Structure):
    _fields_ = [
        ("secrets", ctypes.c_int32),
        ("solved", ctypes.c_int32),
        ("unsolved", ctypes.c_int32),
        ("total_guesses", ctypes.c_int32),
        ("worst_case", ctypes.c_int32),
        ("first_guess", ctypes.c_int32),
        ("secrets_by_guesses", ctypes.c_int32 * (GUESS_LIMIT + 1)),
    ]


def library_strategy_names():
    lib = library().lib
    return [lib.vorel_strategy_name(i).decode() for i in range(lib.vorel_strategy_count())]


def library_strategy_id(name):
    """The library's id of `name`, or None when it names none of its strategies."""
    identifier = library().lib.vorel_strategy_id(name.encode())
    return identifier if identifier >= 0 else None


_ERRORS = {
    E_GAME: InvalidGame,
    E_STRATEGY: UnknownStrategy,
    E_HISTORY: InvalidAnswer,
    E_INCONSISTENT: InconsistentAnswer,
    E_MEMORY: MemoryError,
    E_TOO_LARGE: StrategyRefused,
    E_UNFINISHED: StrategyRefused,
}


def _raise_for(result, what):
    text = library().lib.vorel_error_text(result).decode()
    error = _ERRORS.get(result, EngineFailure)
    if error is MemoryError:
        raise MemoryError(f"{what}: {text}")
    raise error(f"{what}: {text}")


class LibraryGame:
    def __init__(self, positions, colours, max_repeat):
        self._lib = library().lib
        self._handle = ctypes.c_void_p()
        result = self._lib.vorel_game_create(positions, colours, max_repeat, ctypes.byref(self._handle))
        if result != 0:
            _raise_for(result, f"the strategy library cannot play {positions} positions of {colours} colours")

    def __del__(self):
        handle = getattr(self, "_handle", None)
        if handle:
            self._lib.vorel_game_free(handle)
            self._handle = ctypes.c_void_p()

    def choose(self, strategy_id, name, history):
        words = [value for step in history for value in step]
        array = (ctypes.c_int32 * max(len(words), 1))(*words)
        guess = ctypes.c_int32(-1)
        result = self._lib.vorel_choose_guess(self._handle, strategy_id, array, len(history), ctypes.byref(guess))
        if result != 0:
            _raise_for(result, f"{name} made no guess")
        return guess.value

    def auto_guess(self, history):
        """auto's guess after `history` where the library makes it (a shipped
        tree, then entropy), or None where the engine's mix chooses."""
        words = [value for step in history for value in step]
        array = (ctypes.c_int32 * max(len(words), 1))(*words)
        guess = ctypes.c_int32(-1)
        result = self._lib.vorel_auto_guess(self._handle, array, len(history), ctypes.byref(guess))
        if result == AUTO_ENGINE:
            return None
        if result != 0:
            _raise_for(result, "auto made no guess")
        return guess.value

    def evaluate(self, strategy_id, name, threads):
        figures = Figures()
        result = self._lib.vorel_evaluate(self._handle, strategy_id, threads, ctypes.byref(figures))
        if result != 0:
            _raise_for(result, f"{name} did not play the game")
        return figures

    def tree_json(self, strategy_id, name):
        length = ctypes.c_int32(0)
        result = self._lib.vorel_tree_json(self._handle, strategy_id, None, 0, ctypes.byref(length))
        if result == E_BUFFER:
            buffer = ctypes.create_string_buffer(length.value + 1)
            result = self._lib.vorel_tree_json(self._handle, strategy_id, buffer, len(buffer), ctypes.byref(length))
            if result == 0:
                return buffer.raw[: length.value].decode()
        _raise_for(result, f"{name} made no tree")

