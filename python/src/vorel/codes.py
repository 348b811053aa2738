"""Codes as text, as the terminal front end types them: one letter per
position, A for colour 0, position 0 first ("BAA" is colour 1 at position 0).
A code's index is the engine's numbering: the colour at position p is digit p
of the index in base `colours`."""

from .errors import InvalidAnswer, InvalidCode


def digits(code, positions, colours):
    return [code // colours**p % colours for p in range(positions)]


def code_text(code, positions, colours):
    return "".join(chr(ord("A") + c) for c in digits(code, positions, colours))


def parse_code(text, positions, colours):
    """The index of a code typed as letters (either case); an int is taken as an index."""
    if isinstance(text, bool):
        raise InvalidCode(f"{text!r} is not a code")
    if isinstance(text, int):
        if 0 <= text < colours**positions:
            return text
        raise InvalidCode(f"code index {text} is outside 0 to {colours**positions - 1}")
    if not isinstance(text, str):
        raise InvalidCode(f"a code is a string of letters such as 'AABC', not {type(text).__name__}")
    values = [ord(letter) - ord("A") for letter in text.strip().upper()]
    last = chr(ord("A") + colours - 1)
    if len(values) != positions or not all(0 <= v < colours for v in values):
        raise InvalidCode(f"{text!r} is not a code of {positions} letters from A to {last}")
    return sum(v * colours**p for p, v in enumerate(values))


def score(guess, secret, positions, colours):
    """Exact hits and colour hits (right colour, other place) of guess against secret."""
    g, s = digits(guess, positions, colours), digits(secret, positions, colours)
    exact = sum(a == b for a, b in zip(g, s))
    total = sum(min(g.count(c), s.count(c)) for c in range(colours))
    return exact, total - exact


def check_answer(exact, colour, positions):
    """Refuses an answer that no guess and code of this many positions give."""
    for value in (exact, colour):
        if isinstance(value, bool) or not isinstance(value, int):
            raise InvalidAnswer(f"hits are whole numbers, not {value!r}")
    if exact < 0 or colour < 0 or exact + colour > positions:
        raise InvalidAnswer(f"{exact} exact and {colour} colour hits do not fit {positions} positions")
    if exact == positions - 1 and colour == 1:
        raise InvalidAnswer(f"{exact} exact and 1 colour hit cannot happen: the last peg would be exact too")
