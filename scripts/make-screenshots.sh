#!/bin/sh
# The README's pictures of the terminal front end: a game of `vorel play` and
# an evaluation, run at a pseudo-terminal (so that the pegs are coloured),
# turned into HTML by aha and photographed by headless Chromium.
#   sh scripts/make-screenshots.sh [PROGRAM]    (default: build/release/bin/vorel)
# Needs python3, aha and chromium (apt-get install aha chromium).
#
# The web page's pictures: every mode, desktop and phone, light and dark, in
# docs/screenshots/, and the README's web/screenshot.png. Needs the wasm build
# and the web tests' packages (sh web/run-tests.sh makes both).
#   sh scripts/make-screenshots.sh --web
set -eu
if [ "${1:-}" = "--web" ]; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    cd "$root/web"
    exec node tools/page_screenshots.mjs ../build/wasm/web/site ../docs/screenshots screenshot.png
fi
program=${1:-build/release/bin/vorel}
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Runs the program at a terminal of 80 columns, typing each line of $2 after
# a prompt; writes what the terminal showed to $3.
at_terminal() {
    python3 - "$program" "$1" "$2" "$3" <<'PY'
import os, pty, select, sys, time
program, args, typed, target = sys.argv[1], sys.argv[2].split(), sys.argv[3], sys.argv[4]
pid, fd = pty.fork()
if pid == 0:
    env = dict(os.environ, TERM="xterm-256color", COLUMNS="80")
    env.pop("NO_COLOR", None)
    os.execve(program, [program, *args], env)
seen = b""
lines = [line for line in typed.split("|") if line]
def read(seconds):
    global seen
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return False
            if not chunk:
                return False
            seen += chunk
    return True
read(1.0)
for line in lines:
    os.write(fd, line.encode() + b"\r")
    read(0.5)
while read(0.5):
    pass
os.waitpid(pid, 0)
# What the terminal shows: a carriage return starts the line afresh (the
# progress bar is redrawn in place), line-editing erasures dropped.
text = seen.replace(b"\r\n", b"\n").replace(b"\x1b[K", b"")
text = b"\n".join(line.split(b"\r")[-1] if line.split(b"\r")[-1] else line.replace(b"\r", b"")
                   for line in text.split(b"\n"))
open(target, "wb").write(text)
PY
}

# $1 the terminal text, $2 the picture, $3 its height in pixels.
photograph() {
    aha --black --title vorel <"$1" >"$work/page.html"
    sed -i 's#<pre>#<pre style="font: 15px/1.35 monospace; margin: 12px;">#' "$work/page.html"
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=760,"$3" \
        --screenshot="$2" "file://$work/page.html" >/dev/null 2>&1
}

at_terminal "play --seed 7" "hint|BBAA|list|DDCA|stats|CECA" "$work/play.txt"
photograph "$work/play.txt" "$out/play.png" 520
at_terminal "evaluate -n 5 -q 8 -j 1" "" "$work/evaluate.txt"
photograph "$work/evaluate.txt" "$out/evaluate.png" 300
echo "wrote $out/play.png and $out/evaluate.png"
