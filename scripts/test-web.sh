#!/usr/bin/env bash
# Builds the web version (scripts/build-web.sh), checks the build script's own first run and the
# apt source lines it makes, then plays the game in headless Chromium, in a phone-sized viewport
# with touch, through the DevTools protocol (tests/web/), to the end of a game, whose replay the
# native program (build/debug/app/vantor) plays again headless. Screenshots of each step go to
# build/web-test/.
#
#   bash scripts/test-web.sh              build (the web version, and the native program in the
#                                         debug build), then test
#   bash scripts/test-web.sh --no-build   test the build/web/ and build/debug/app/vantor that are there
set -euo pipefail
cd "$(dirname "$0")/.."

native=build/debug/app/vantor
if [ "${1:-}" != "--no-build" ]; then
    bash scripts/build-web.sh
    # Up to date whatever was built before (scripts/test.sh debug builds it all).
    if ! { [ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null; } ||
        ! cmake --build --preset debug -j"${VANTOR_WEB_JOBS:-$(nproc)}" --target vantor >/dev/null; then
        echo "test-web: the native program ($native) that plays the page's replay again does not build;" \
            "bash scripts/test.sh debug shows why" >&2
        exit 1
    fi
fi
if [ ! -f build/web/index.html ]; then
    echo "test-web: build/web/index.html is missing; run scripts/build-web.sh" >&2
    exit 1
fi
if [ ! -x "$native" ]; then
    echo "test-web: $native is missing; run bash scripts/test.sh debug (or this script without --no-build)" >&2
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
/usr/bin/python3 -B tests/web/browser_test.py --root build/web --out "$out" --vantor "$native"
