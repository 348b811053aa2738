#!/bin/sh
# The web front end from a clean clone: the Debian packages it needs
# (installed when missing, as root), the wasm build with its node tests
# (preset wasm; the build also packs the npm package of the browser engine,
# build/wasm/web/vorel-VERSION.tgz), the npm packages from the lockfile, the
# type check of the page's modules, then the browser tests in the system's
# chromium, one of which installs that package into a scratch folder and plays
# through it. Screenshots land in web/artifacts/.
#   web/run-tests.sh            build and test
#   web/run-tests.sh --serve    build, then serve the site on http://127.0.0.1:8000/
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

missing=""
for package in cmake ninja-build emscripten node-acorn chromium python3; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
# Any node and npm will do (Debian's or another install), as long as the commands exist.
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages:$missing (run as root to install them)" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi

cd "$root"
cmake --workflow --preset wasm

if [ "${1:-}" = "--serve" ]; then
    echo "serving build/wasm/web/site on http://127.0.0.1:8000/"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/wasm/web/site
fi

cd "$root/web"
# The test driver's version is the last one that runs on Debian 12's own node 18.
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 18 ]; then
    echo "the browser tests need node 18 or later (found $(node --version))" >&2
    exit 1
fi
# Playwright drives the system's chromium: no browser is downloaded.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
# The page's JSDoc types, against the protocol values the build wrote.
npx tsc -p tsconfig.json
npx tsc -p tsconfig.worker.json
echo "type check of the page: passed"
mkdir -p artifacts
CHROMIUM_PATH=$(command -v chromium) npx playwright test
