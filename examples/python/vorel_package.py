#!/usr/bin/env python3
"""The same game as vorel_ctypes.py through the vorel package (python/):
a strategy breaks a secret, the answers are worked out here.

    VOREL_LIBRARY=build/app/lib/libvorel.so PYTHONPATH=python/src \\
        python3 examples/python/vorel_package.py --secret FCBC --strategy entropy

Without PYTHONPATH the installed package is used (pip install ./python)."""
import argparse
import random
import sys

import vorel


def main():
    parser = argparse.ArgumentParser(description="A vorel strategy breaks a secret code.")
    parser.add_argument("--positions", type=int, default=4)
    parser.add_argument("--colours", type=int, default=6)
    parser.add_argument("--strategy", default="auto", help=", ".join(vorel.strategy_names()))
    parser.add_argument("--secret", help="the code to break, e.g. FCBC (default: drawn at random)")
    parser.add_argument("--seed", type=int, help="seed for drawing the secret")
    args = parser.parse_args()
    try:
        game = vorel.Game(args.positions, args.colours)
        secret = args.secret or random.Random(args.seed).choice(list(game.candidates))
        game.code_text(secret)  # refuses a secret that is no code
        while not game.solved:
            guess = game.suggest(args.strategy)
            exact, colour = vorel.score(guess, secret, args.positions, args.colours)
            left = game.answer(guess, exact, colour)
            print(f"{len(game.history):3}  {guess}  {exact} exact, {colour} colour  {left:8} left")
    except vorel.VorelError as error:
        sys.exit(f"vorel_package.py: {error}")
    print(f"Solved in {len(game.history)} guesses.")


if __name__ == "__main__":
    main()
