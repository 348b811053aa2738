import itertools

import pytest

import vorel
from vorel.codes import code_text, parse_code, score


def brute_candidates(positions, colours, repeat, history):
    """Every admissible code giving each answer of history, as letters, ascending by index."""
    kept = []
    for code in range(colours**positions):
        digits = [code // colours**p % colours for p in range(positions)]
        if max(digits.count(c) for c in range(colours)) > repeat:
            continue
        if all(score(parse_code(g, positions, colours), code, positions, colours) == (e, c) for g, e, c in history):
            kept.append(code_text(code, positions, colours))
    return kept


@pytest.mark.parametrize(
    "positions, colours, repeat_limit, history",
    [
        (4, 6, None, [("BBAA", 1, 0)]),
        (4, 6, 1, [("ABCD", 1, 2)]),
        (3, 5, 2, [("AAB", 0, 1), ("CDE", 1, 1)]),
        (2, 3, None, []),
    ],
)
def test_candidates_and_statistics_follow_the_answers(positions, colours, repeat_limit, history):
    game = vorel.Game(positions, colours, repeat_limit)
    for guess, exact, colour in history:
        game.answer(guess, exact, colour)
    expected = brute_candidates(positions, colours, repeat_limit or positions, history)
    assert list(game.candidates) == expected
    assert len(game.candidates) == len(expected) == game.statistics.candidates
    stats = game.statistics
    for p in range(positions):
        letters = sorted({code[p] for code in expected})
        assert stats.possible[p] == "".join(letters)
        assert stats.fixed[p] == (letters[0] if len(letters) == 1 else None)
        assert sum(stats.cells[p]) == len(expected)
    assert [step.candidates for step in game.history][-1:] == ([len(expected)] if history else [])


def test_new_game_counts_and_bounds():
    assert len(vorel.Game().candidates) == 1296
    assert len(vorel.Game(4, 6, repeat_limit=1).candidates) == 360
    assert vorel.Game(5, 8, repeat_limit=9).repeat_limit == 5
    start = vorel.Game(3, 4).statistics
    assert start.colour_bounds == {"A": (0, 3), "B": (0, 3), "C": (0, 3), "D": (0, 3)}
    tracked = vorel.Game(3, 4, track_bounds=True)
    tracked.answer("AAB", 2, 0)
    assert tracked.statistics.colour_bounds["A"] == (1, 3)  # CAB .. AAA
    untracked = vorel.Game(3, 4)
    untracked.answer("AAB", 2, 0)
    assert untracked.statistics.colour_bounds is None


@pytest.mark.parametrize(
    "shape, error",
    [
        ((0, 6, None), vorel.InvalidGame),
        ((9, 6, None), vorel.InvalidGame),
        ((4, 21, None), vorel.InvalidGame),
        ((8, 20, None), vorel.InvalidGame),  # 20^8 codes
        ((4, 6, 0), vorel.InvalidGame),
        ((4.0, 6, None), vorel.InvalidGame),
    ],
)
def test_invalid_games(shape, error):
    with pytest.raises(error):
        vorel.Game(*shape)


def test_refused_answers_leave_the_game_alone():
    game = vorel.Game()
    game.answer("BBAA", 1, 0)
    with pytest.raises(vorel.InvalidAnswer):
        game.answer("BBAA", 3, 1)
    with pytest.raises(vorel.InvalidCode):
        game.answer("BBAG", 1, 0)
    with pytest.raises(vorel.InvalidCode):
        game.answer("BBA", 1, 0)
    with pytest.raises(vorel.InconsistentAnswer) as refused:
        game.answer("BBAA", 4, 0)
    assert (1, 0) in refused.value.possible
    assert len(game.candidates) == 256 and len(game.history) == 1
    assert game.suggest("codes") == "DDCA"
    game.undo()
    assert len(game.candidates) == 1296
    with pytest.raises(vorel.VorelError):
        game.undo()


def test_games_side_by_side_keep_their_own_positions():
    first, second = vorel.Game(), vorel.Game(3, 3)
    first.answer("BBAA", 1, 0)
    second.answer("ABC", 0, 3)
    pages = zip(first.candidates, second.candidates)  # interleaved engine use
    assert list(itertools.islice(pages, 2)) == [("CCCA", "BCA"), ("DCCA", "CAB")]
    assert len(first.candidates) == 256 and len(second.candidates) == 2
    assert first.suggest() == "EDCA"  # the terminal's auto: entropy


def test_answering_during_iteration_is_refused():
    game = vorel.Game()
    codes = iter(game.candidates)
    next(codes)
    game.answer("AAAA", 0, 0)
    with pytest.raises(vorel.VorelError):
        next(codes)


def test_a_game_played_to_the_end():
    game = vorel.Game(5, 8)
    secret = parse_code("HEADC", 5, 8)
    for _ in range(8):
        guess = game.suggest()
        exact, colour = score(parse_code(guess, 5, 8), secret, 5, 8)
        game.answer(guess, exact, colour)
        if game.solved:
            break
    assert game.solved and game.history[-1].guess == "HEADC"


def play(secret, strategy, positions=4, colours=6):
    game = vorel.Game(positions, colours)
    while not game.solved:
        guess = game.suggest(strategy)
        game.answer(guess, *vorel.score(guess, secret, positions, colours))
    return [step.guess for step in game.history]


def test_games_in_threads_play_as_alone():
    """Each thread's Game replays its own position into the one engine."""
    from concurrent.futures import ThreadPoolExecutor

    cases = [(secret, strategy) for secret in ("FCBC", "ABCD", "EEFA", "BAAB") for strategy in ("auto", "entropy")]
    alone = [play(*case) for case in cases]
    with ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda case: play(*case), cases))
    assert together == alone


def test_candidates_index_like_a_list():
    game = vorel.Game(3, 3)
    game.answer("ABC", 0, 3)
    codes = list(game.candidates)
    for index in (0, 1, -1, slice(None, 1), slice(1, None), slice(None, None, -1)):
        assert game.candidates[index] == codes[index]
    with pytest.raises(IndexError):
        game.candidates[2]
    assert vorel.Game(8, 10).candidates[:2] == ["AAAAAAAA", "BAAAAAAA"]
