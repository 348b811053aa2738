"""Strategy names, and how a guess is proposed: the engine's types 0-6 and
the terminal front end's `auto` (the strategy library's part of it, then a
mix over the six exports), or one of the strategy library's (most-parts,
entropy, expected-size, optimal, ...).

The rules around the engine's proposals are the terminal front end's, so a
game here gets the guesses `vorel solve --strategy NAME` makes: `auto` first
takes the strategy library's guess where it makes one (a decision tree
shipped for the game while the game stays in it, then entropy on games whose
opening the library ships: LibraryGame.auto_guess); elsewhere the last
candidate is played as it stands; `auto` plays the lower of two candidates,
the code-space scan (type 3) for the first guess and while code space x
candidates stays below 2^30, the candidate scan (type 2) up to 20,000
candidates, else the opening or last-position guess when one applies, else
the frequency scan; a strategy that is refused falls back (type 0 to 1,
others to the frequency scan), and a guess that was already played is
replaced by the lowest candidate."""

from dataclasses import dataclass

from . import _engine as engine
from ._strategy_library import library_strategy_id, library_strategy_names
from .errors import StrategyRefused, UnknownStrategy

AUTO = -1
ENGINE_STRATEGIES = {
    "auto": AUTO,
    "patterns": engine.PATTERNS_TABLE,
    "patterns-sweep": engine.PATTERNS_SWEEP,
    "candidates": engine.CANDIDATE_SCAN,
    "codes": engine.CODE_SPACE_SCAN,
    "frequency": engine.FREQUENCY,
    "opening": engine.OPENING,
    "last-position": engine.LAST_POSITION,
}
_TYPE_NAMES = {kind: name for name, kind in ENGINE_STRATEGIES.items()}
AUTO_CODE_SPACE_SCAN_WORK = 1 << 30
AUTO_CANDIDATE_SCAN_LIMIT = 20_000


@dataclass(frozen=True)
class Strategy:
    name: str
    engine_type: int = AUTO  # -1 with library_id: a library strategy
    library_id: int = None

    @property
    def is_auto(self):
        return self.engine_type == AUTO and self.library_id is None


def strategy_names():
    """Every name `strategy=` takes: the engine's, then the strategy library's."""
    return list(ENGINE_STRATEGIES) + library_strategy_names()


def parse_strategy(strategy):
    """A Strategy from a name, an engine type 0-6 (int or digit) or a Strategy."""
    if isinstance(strategy, Strategy):
        return strategy
    if isinstance(strategy, int) and not isinstance(strategy, bool) and 0 <= strategy <= 6:
        return Strategy(_TYPE_NAMES[strategy], strategy)
    if isinstance(strategy, str):
        if strategy in ENGINE_STRATEGIES:
            return Strategy(strategy, ENGINE_STRATEGIES[strategy])
        if len(strategy) == 1 and "0" <= strategy <= "6":
            return Strategy(_TYPE_NAMES[int(strategy)], int(strategy))
        identifier = library_strategy_id(strategy)
        if identifier is not None:
            return Strategy(strategy, AUTO, identifier)
    raise UnknownStrategy(f"unknown strategy {strategy!r}; the strategies are: {', '.join(strategy_names())}")


@dataclass(frozen=True)
class Proposal:
    code: int
    source: str  # the strategy that chose it, or the rule that did


def _engine_guess(game, kind):
    constructed = kind in (engine.OPENING, engine.LAST_POSITION)
    return game.construct(kind) if constructed else game.search(kind)


def _auto(game, first_guess):
    count = game.report.count
    if first_guess or count * game.space <= AUTO_CODE_SPACE_SCAN_WORK:
        kind = engine.CODE_SPACE_SCAN
    elif count <= AUTO_CANDIDATE_SCAN_LIMIT:
        kind = engine.CANDIDATE_SCAN
    else:
        kind = None
    if kind is not None:
        code = game.search(kind)
        if code is not None:
            return Proposal(code, _TYPE_NAMES[kind])
    for constructed in (engine.OPENING, engine.LAST_POSITION):
        code = game.construct(constructed)
        if code is not None:
            return Proposal(code, _TYPE_NAMES[constructed])
    why = f": {_TYPE_NAMES[kind]} refused: its table does not fit" if kind is not None else ""
    return Proposal(game.search(engine.FREQUENCY), "frequency" + why)


def _explicit(game, kind):
    code = _engine_guess(game, kind)
    if code is not None:
        return Proposal(code, _TYPE_NAMES[kind])
    fallback = engine.PATTERNS_SWEEP if kind == engine.PATTERNS_TABLE else engine.FREQUENCY
    code = _engine_guess(game, fallback)
    if code is None:
        raise StrategyRefused(f"the engine made no guess with {_TYPE_NAMES[fallback]} either")
    refused = "does not apply" if kind in (engine.OPENING, engine.LAST_POSITION) else "refused"
    return Proposal(code, f"{_TYPE_NAMES[fallback]}: {_TYPE_NAMES[kind]} {refused}")


def propose_engine_guess(game, strategy, played):
    """The next guess of an engine strategy for the engine's position (count > 0)."""
    report = game.report
    if report.count == 1:
        return Proposal(report.lowest, "the last candidate")
    if strategy.is_auto and report.count == 2:
        return Proposal(report.lowest, "one of the last two")
    proposal = _auto(game, not played) if strategy.is_auto else _explicit(game, strategy.engine_type)
    if proposal.code in played:
        return Proposal(report.lowest, f"{proposal.source.split(':')[0]} repeated a guess")
    return proposal
