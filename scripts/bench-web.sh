#!/usr/bin/env bash
# The web frame of a played game: builds the web version (scripts/build-web.sh), serves it on
# loopback and plays a game by touches in headless Chromium, on the browser test's phone (360 x 640
# at two device pixels per CSS pixel, WebGL on SwiftShader), timing the program's own cost of every
# frame (bench/web_played_game.py). Prints the figures and one "GOAL |" line, with no target (a
# software GPU is not a phone's), and the machine's load. Figures, the per-frame costs, a
# screenshot of the last frame and the browser's log go to build/web-bench/.
#
#   bash scripts/bench-web.sh [--no-build] [FRAMES]   build (unless --no-build), then measure
#                                                     FRAMES frames (3600)
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
if [ "${1:-}" = "--no-build" ]; then
    build=0
    shift
fi
frames="${1:-3600}"
case "$frames" in
    '' | 0* | *[!0-9]*)
        echo "bench-web: FRAMES must be a number of frames, not '$frames'" >&2
        exit 2
        ;;
esac
if [ "$build" = 1 ]; then
    bash scripts/build-web.sh
fi
if [ ! -f build/web/index.html ]; then
    echo "bench-web: build/web/index.html is missing; run scripts/build-web.sh" >&2
    exit 1
fi
# One run at a time: two would share the machine's cores and each other's folder.
mkdir -p build
exec 9>build/.web-bench.lock
if ! flock -n 9; then
    echo "bench-web: waiting for another run of the web benchmark" >&2
    flock 9
fi
out=build/web-bench
rm -rf "$out"
mkdir -p "$out"
echo "load before: $(uptime)"
# Debian's python3 holds python3-websocket, whatever python3 comes first on PATH.
/usr/bin/python3 -B bench/web_played_game.py --root build/web --out "$out" --frames "$frames"
echo "load after:  $(uptime)"
