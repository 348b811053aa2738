"""The tests run on the package's source folder and on the library that
VOREL_LIBRARY names (CTest passes the native build's); VOREL_APP, when set,
names the terminal front end whose answers the package must repeat."""

import json
import os
import subprocess
import sys

import pytest

SOURCE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src")
if SOURCE not in sys.path:
    sys.path.insert(0, SOURCE)


@pytest.fixture(scope="session")
def app():
    """Runs `vorel ARGS --json` (or with the args as given) and returns its JSON."""
    program = os.environ.get("VOREL_APP")
    if not program:
        pytest.skip("VOREL_APP does not name the terminal front end")

    def run(*args):
        done = subprocess.run([program, *args], capture_output=True, text=True, check=True)
        return json.loads(done.stdout)

    return run
