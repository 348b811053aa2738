import pytest

import vorel

HISTORIES = [[], ["BBAA=1,0"], ["BBAA=0,1", "DDCB=0,2"]]
STRATEGIES = ["auto", "codes", "candidates", "patterns", "frequency", "opening", "last-position", "most-parts",
              "entropy", "expected-size", "optimal"]


@pytest.mark.parametrize("history", HISTORIES, ids=lambda h: " ".join(h) or "start")
@pytest.mark.parametrize("strategy", STRATEGIES)
def test_suggestions_are_the_terminals(app, strategy, history):
    if strategy == "optimal" and not history:
        pytest.skip("the whole 4x6 proof takes seconds")
    game = vorel.Game()
    for entry in history:
        guess, answer = entry.split("=")
        game.answer(guess, *map(int, answer.split(",")))
    expected = app("assist", "--json", "--strategy", strategy, *history)["suggestion"]["guess"]
    assert game.suggest(strategy) == expected


def test_strategy_names_and_numbers():
    names = vorel.strategy_names()
    assert names[:2] == ["auto", "patterns"]
    assert {"most-parts", "entropy", "expected-size", "optimal"} <= set(names)
    game = vorel.Game()
    assert game.suggest(3) == game.suggest("3") == game.suggest("codes")
    with pytest.raises(vorel.UnknownStrategy, match="entropy"):
        game.suggest("Entropy")
    with pytest.raises(vorel.UnknownStrategy):
        game.suggest(7)


def test_library_refusals_are_clear():
    with pytest.raises(vorel.StrategyRefused):
        vorel.Game(4, 7).suggest("optimal")  # 2,401 candidates
    with pytest.raises(vorel.InvalidGame):
        vorel.Game(6, 20).suggest("entropy")  # beyond the library's 4,194,304 codes
    last = vorel.Game(2, 2)
    last.answer("AB", 0, 2)
    assert last.suggest("optimal") == "BA"
