"""The exceptions of the package: every failure is a VorelError."""


class VorelError(Exception):
    """Anything the package refuses or cannot do."""


class LibraryNotFound(VorelError):
    """No vorel shared library could be loaded; `searched` lists what was tried."""

    def __init__(self, searched):
        self.searched = list(searched)
        places = "\n".join(f"  {place}" for place in self.searched)
        super().__init__(
            "the vorel shared library (libvorel.so, or vorel.dll on Windows) was not found; tried:\n"
            f"{places}\n"
            "Set VOREL_LIBRARY to its path, or copy it beside the vorel package."
        )


class InvalidGame(VorelError, ValueError):
    """A game shape outside the limits (1-8 positions, 1-20 colours, ...)."""


class InvalidCode(VorelError, ValueError):
    """Text that is no code of the game."""


class InvalidAnswer(VorelError, ValueError):
    """An answer that no code could give to a guess (such as 3 exact and 1 colour in 4 positions)."""


class InconsistentAnswer(VorelError):
    """An answer that no candidate gives: the game is left as it was before it."""

    def __init__(self, message, possible=()):
        self.possible = list(possible)
        super().__init__(message)


class UnknownStrategy(VorelError, ValueError):
    """A strategy name that is neither the engine's nor the strategy library's."""


class StrategyRefused(VorelError):
    """A strategy that cannot play this game or position (too large, no guess)."""


class EngineFailure(VorelError):
    """The library answered outside its documented protocol."""
