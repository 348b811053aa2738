#!/usr/bin/env python3
"""The first two guesses of a heuristic over a whole game, as a list that
bench/ship_trees.py ships (a tree that stops after them), found by asking
`vorel assist` the heuristic's suggestion after each answer to its opening:

    bench/top_guesses.py build/app/bin/vorel 6 9 entropy > t69.guesses
"""
import json
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

program, positions, colours, strategy = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
game = ["-n", str(positions), "-q", str(colours), "-s", strategy]


def assist(*entries):
    run = subprocess.run([program, "assist", *game, "--json", "--show", "0", *entries], capture_output=True, text=True)
    return json.loads(run.stdout) if run.returncode == 0 else None


opening = assist()["suggestion"]["guess"]
answers = [(e, t - e) for t in range(positions + 1) for e in range(t + 1) if not (e == positions - 1 and t == positions)
           and not e == positions]
with ThreadPoolExecutor(4) as pool:
    replies = list(pool.map(lambda a: assist(f"{opening}={a[0]},{a[1]}"), answers))
guesses = [assist()["suggestion"]["code"]]
# Children by answer: exact hits, then total hits, as the trees are read.
for (exact, colour), reply in sorted(zip(answers, replies), key=lambda x: (x[0][0], x[0][0] + x[0][1])):
    if reply is None or reply["candidates"] < 2:
        continue
    # A guess g stored as -(g + 2): the tree stops below it.
    guesses.append(-(reply["suggestion"]["code"] + 2))
print(json.dumps(guesses))
