import pytest

import vorel

# Figures of `vorel evaluate` on 4x6 (README: the table of strategies).
FIGURES = {"auto": (5625, 6), "candidates": (5795, 6), "frequency": (6231, 7), "most-parts": (5668, 6),
           "entropy": (5680, 6), "expected-size": (5696, 6)}


@pytest.mark.parametrize("strategy", sorted(FIGURES))
def test_whole_games(strategy):
    figures = vorel.evaluate(4, 6, strategy=strategy)
    assert (figures.total_guesses, figures.worst_case) == FIGURES[strategy]
    assert figures.secrets == figures.solved == sum(figures.histogram.values()) == 1296
    assert figures.average == pytest.approx(FIGURES[strategy][0] / 1296)


@pytest.mark.parametrize("strategy, shape", [("auto", (3, 5, 2)),
                                             ("auto", (3, 4, None)), ("patterns", (4, 4, None)),
                                             ("entropy", (5, 3, 3)), ("optimal", (3, 4, None))])
def test_figures_are_the_terminals(app, strategy, shape):
    positions, colours, repeat = shape
    args = ["evaluate", "-n", str(positions), "-q", str(colours), "--strategy", strategy, "--json", "--quiet"]
    expected = app(*args, *(["--repeat", str(repeat)] if repeat else []))
    figures = vorel.evaluate(positions, colours, strategy=strategy, repeat_limit=repeat)
    assert {str(g): n for g, n in figures.histogram.items()} == expected["histogram"]
    assert (figures.worst_case, figures.unsolved) == (expected["worst"], expected["unsolved"])


def test_threads_change_nothing():
    assert vorel.evaluate(4, 6, "entropy", threads=1) == vorel.evaluate(4, 6, "entropy", threads=3)


def test_decision_tree_is_the_terminals(app):
    expected = app("evaluate", "-n", "3", "-q", "4", "--strategy", "expected-size", "--tree", "-", "--quiet")
    assert vorel.decision_tree(3, 4, strategy="expected-size") == expected


def test_refusals():
    with pytest.raises(vorel.StrategyRefused):
        vorel.evaluate(4, 7, strategy="optimal")
    with pytest.raises(vorel.InvalidGame):
        vorel.decision_tree(4, 6, strategy="codes")
    with pytest.raises(vorel.UnknownStrategy):
        vorel.evaluate(4, 6, strategy="best")
    with pytest.raises(ValueError):
        vorel.evaluate(4, 6, strategy="entropy", threads=-1)
