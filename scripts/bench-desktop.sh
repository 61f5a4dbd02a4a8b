#!/usr/bin/env bash
# Builds the release benchmarks and runs them: the render benchmark in a desktop window, the real
# game screen through the whole app (both compare with SDL's accelerated renderer), the loading
# screen's preload beside decoding its files one after another, and the memory figures: the desktop
# game's peak resident memory beside a minimal SDL GL window drawing one textured quad, and a
# headless run without rendering. The windows need a display: without one they run under Xvfb, on
# a screen tall enough for the 720 x 1280 window. Extra arguments go to the drawing benchmarks (for
# example --benchmark_filter=Render).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target bench_render bench_game bench_preload \
    bench_minimal_window vantor
run=()
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1280x1400x24")
fi
"${run[@]}" ./build/release/bench/bench_render --desktop "$@"
"${run[@]}" ./build/release/bench/bench_game "$@"
"${run[@]}" ./build/release/bench/bench_preload

# Peak resident memory (kB), as /usr/bin/time -v reports it for a program and what it started.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peak_kb() {
    awk '/Maximum resident set size/ {print $6}' "$1"
}
# The desktop game: logo, loading and a few seconds of the game screen, then closed as a window
# manager would (SIGTERM becomes the window's quit event).
"${run[@]}" /usr/bin/time -v -o "$work/minimal.txt" ./build/release/bench/bench_minimal_window 5 >/dev/null
status=0
"${run[@]}" /usr/bin/time -v -o "$work/game.txt" timeout -s TERM 12 ./build/release/app/vantor \
    --data-dir "$work/desktop" >/dev/null 2>"$work/game.log" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
    echo "bench-desktop: the desktop game failed (status $status):" >&2
    cat "$work/game.log" >&2
    exit 1
fi
if ! /usr/bin/time -v -o "$work/headless.txt" ./build/release/app/vantor --headless --no-render --frames 3600 \
    --script app/examples/o-tower.jsonl --data-dir "$work/headless" >/dev/null 2>"$work/headless.log"; then
    echo "bench-desktop: the headless run failed:" >&2
    tail -20 "$work/headless.log" >&2
    exit 1
fi
minimal=$(peak_kb "$work/minimal.txt")
game=$(peak_kb "$work/game.txt")
headless=$(peak_kb "$work/headless.txt")
awk -v m="$minimal" -v g="$game" -v h="$headless" 'BEGIN {
    printf "memory: desktop game peak %.1f MB, minimal GL window %.1f MB: %+.1f MB, %.2fx (target within 30 MB)\n",
        g / 1024, m / 1024, (g - m) / 1024, g / m
    printf "memory: headless --no-render peak %.1f MB, %.2fx of the 40 MB target\n", h / 1024, h / 1024 / 40
}'
