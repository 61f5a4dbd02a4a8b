#!/usr/bin/env bash
# Builds the web version (scripts/build-web.sh), checks the build script's own first run and the
# apt source lines it makes, then plays the game in headless Chromium, in a phone-sized viewport
# with touch, through the DevTools protocol (tests/web/). Screenshots of each step go to
# build/web-test/.
#
#   bash scripts/test-web.sh              build, then test
#   bash scripts/test-web.sh --no-build   test the build/web/ that is there
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--no-build" ]; then
    bash scripts/build-web.sh
fi
if [ ! -f build/web/index.html ]; then
    echo "test-web: build/web/index.html is missing; run scripts/build-web.sh" >&2
    exit 1
fi

/usr/bin/python3 -B -m unittest tests/web/source_lines_test.py
bash tests/web/first_run_test.sh

out=build/web-test
rm -rf "$out"
mkdir -p "$out"

# The test serves build/web/ itself (scripts/serve-web.py), on a free port of loopback: it stops the
# server to play offline. Debian's python3 holds python3-websocket, whatever python3 comes first on
# PATH.
/usr/bin/python3 -B tests/web/browser_test.py --root build/web --out "$out"
