#!/usr/bin/env python3
"""The program at a real terminal (a pseudo-terminal): line editing with the
arrow keys, the history of the lines typed, Ctrl-L, Ctrl-D ending on a fresh
line and Ctrl-C ending with exit status 130 (in play, after the secret).

    terminal_session.py PROGRAM
"""
import os
import pty
import re
import select
import signal
import sys
import termios
import time

PROGRAM = sys.argv[1]
LEFT, UP, CTRL_L, CTRL_D, CTRL_C = b"\x1b[D", b"\x1b[A", b"\x0c", b"\x04", b"\x03"


class Session:
    def __init__(self, *args, **environment):
        env = dict(os.environ, TERM="xterm", NO_COLOR="1", COLUMNS="80")
        env.update(environment)
        env = {name: value for name, value in env.items() if value is not None}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(PROGRAM, [PROGRAM, *args], env)
        self.seen = b""

    def read_until(self, wanted, seconds=10):
        deadline = time.monotonic() + seconds
        while wanted not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {wanted!r} in {self.seen[-600:]!r}")
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise AssertionError(f"output ended without {wanted!r}: {self.seen[-600:]!r}")
                self.seen += chunk

    def send(self, data):
        os.write(self.fd, data)

    def wait_for_editor(self, seconds=10):
        # Keys typed before the line editor puts the terminal in raw mode
        # pass through the terminal's own line discipline (a Ctrl-D there
        # turns into a NUL byte), which a person typing never meets; a busy
        # machine can show the prompt a moment earlier.
        deadline = time.monotonic() + seconds
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                raise AssertionError("the terminal never left canonical mode")
            time.sleep(0.01)

    def status(self, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                ready, _, _ = select.select([self.fd], [], [], 0.1)
                if ready:
                    self.seen += os.read(self.fd, 4096)
            except OSError:
                pass
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the program did not end")


failures = []


def case(name, body):
    try:
        body()
    except AssertionError as error:
        failures.append(f"{name}: {error}")


def edit_and_recall():
    s = Session("play", "--secret", "ABCD", "--seed", "1")
    s.read_until(b"guess 1> ")
    s.wait_for_editor()
    # "AAD", left, "C" before the D: the line reads AACD only if editing works.
    s.send(b"AAD" + LEFT + b"C" + b"\r")
    s.read_until(b"AACD  3 exact")
    s.read_until(b"guess 2> ")
    s.wait_for_editor()
    # The last line again from the history, then a clear screen redraws the
    # prompt; a repeated guess is not counted.
    s.send(UP + CTRL_L + b"\r")
    s.read_until(b"You guessed AACD before (guess 1)")
    s.send(b"ABCD\r")
    s.read_until(b"Solved in 2 guesses.")
    code = s.status()
    assert code == 0, f"exit status {code}"


def ctrl_d_ends_on_a_fresh_line():
    s = Session("play", "--secret", "ABCD", "--seed", "1")
    s.read_until(b"guess 1> ")
    s.wait_for_editor()
    s.send(CTRL_D)
    s.read_until(b"The secret was ABCD.")
    assert re.search(rb"guess 1> (\^D)?\r\nThe secret was", s.seen), repr(s.seen[-200:])
    code = s.status()
    assert code == 0, f"exit status {code}"


def ctrl_c_at_a_prompt():
    # Also the moment the prompt appears, before the program waits for input.
    for args in (["play", "--seed", "1"], ["assist"], ["solve", "-i"]) * 4:
        s = Session(*args)
        s.read_until(b"> " if args[0] != "solve" else b"'quit'): ")
        s.send(CTRL_C)
        code = s.status()
        assert code == 130, f"{args[0]}: exit status {code}"


def ctrl_c_in_play_shows_the_secret():
    # Half a guess typed: the stop ends that line, then the secret and the
    # stop's own line each stand on a line of their own (the line editor may
    # draw the typed letters twice).
    s = Session("play", "--secret", "ABCD", "--seed", "1")
    s.read_until(b"guess 1> ")
    s.wait_for_editor()
    s.send(b"BB")
    s.read_until(b"BB")
    s.send(CTRL_C)
    code = s.status()
    assert code == 130, f"exit status {code}"
    assert re.search(rb"guess 1> (BB)+(\^C)?\r\nThe secret was ABCD\.\r\nvorel: interrupted\r\n", s.seen), repr(s.seen[-200:])


def colour_only_when_allowed():
    # NO_COLOR counts when it is set to something; TERM=dumb has no colour either.
    for environment, coloured in (({"NO_COLOR": None}, True), ({"NO_COLOR": ""}, True),
                                  ({"NO_COLOR": "1"}, False), ({"NO_COLOR": None, "TERM": "dumb"}, False)):
        s = Session("solve", "--secret", "ABCD", "--seed", "1", **environment)
        code = s.status()
        escapes = b"\x1b[" in s.seen
        assert code == 0, f"{environment}: exit status {code}"
        assert escapes == coloured, f"{environment}: colour escapes {escapes}, expected {coloured}"


def list_fits_the_width():
    s = Session("play", "--secret", "ABCDEFGH", "-n", "8", "-q", "9", "--seed", "1", COLUMNS="60")
    s.read_until(b"guess 1> ")
    s.send(b"list\r")
    s.read_until(b"candidates")
    s.read_until(b"\r\nguess 1> ")
    line = next(l for l in s.seen.split(b"\r\n") if b"candidates" in l and b":" in l)
    assert len(line) < 60, f"a list line of {len(line)} columns: {line!r}"
    s.send(b"q\r")
    s.status()


def library_evaluation_shows_progress():
    # The library's driver tells the bar how far it has come: its last frame
    # reads 100%, not the 0% it started with.
    s = Session("evaluate", "-n", "5", "-q", "8", "-s", "entropy", "-j", "2")
    code = s.status(120)
    assert code == 0, f"exit status {code}"
    before_summary = s.seen.split(b"5 positions")[0]
    frames = [f for f in re.split(rb"[\r\n]+", before_summary) if b"%" in f]
    assert frames and b"100% 32,768/32,768" in frames[-1], f"progress frames {frames[-3:]!r}"


case("edit_and_recall", edit_and_recall)
case("colour_only_when_allowed", colour_only_when_allowed)
case("ctrl_d_ends_on_a_fresh_line", ctrl_d_ends_on_a_fresh_line)
case("ctrl_c_at_a_prompt", ctrl_c_at_a_prompt)
case("ctrl_c_in_play_shows_the_secret", ctrl_c_in_play_shows_the_secret)
case("list_fits_the_width", list_fits_the_width)
case("library_evaluation_shows_progress", library_evaluation_shows_progress)
for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
