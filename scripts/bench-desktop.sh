#!/usr/bin/env bash
# Builds the release benchmarks and runs them: the render benchmark and the real game through the
# whole app (played games frame by frame, and the busiest frame), both in 720 x 1280 desktop windows
# beside SDL's accelerated renderer in a window of the same size, round by round; the loading
# screen's preload beside decoding its files one after another; and the memory figures: the desktop
# game's peak resident memory beside a minimal SDL GL window drawing one textured quad, and a
# headless run without rendering. The windows need a display: without one they run under Xvfb, on a
# screen that holds two of them side by side. Extra arguments go to the drawing benchmarks (for
# example --benchmark_filter=Render). When the web version has been built (build/web/), the same
# played game in headless Chromium too (scripts/bench-web.sh). At the end, every goal with its
# figure and ratio, and the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The benchmarks on, whatever an earlier play.sh left in the release cache.
cmake --preset release -DVANTOR_BUILD_BENCH=ON >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset release -j"$jobs" --target bench_render bench_game bench_preload \
    bench_minimal_window vantor
run=()
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1500x1400x24")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load_before=$(uptime)
"${run[@]}" ./build/release/bench/bench_render "$@" | tee "$work/render.txt"
"${run[@]}" ./build/release/bench/bench_game "$@" | tee "$work/game.txt"
"${run[@]}" ./build/release/bench/bench_preload | tee "$work/preload.txt"

# Peak resident memory (kB), as /usr/bin/time -v reports it for a program and what it started.
peak_kb() {
    awk '/Maximum resident set size/ {print $6}' "$1"
}
# The desktop game: logo, loading and a few seconds of the game screen, then closed as a window
# manager would (SIGTERM becomes the window's quit event).
"${run[@]}" /usr/bin/time -v -o "$work/minimal.txt" ./build/release/bench/bench_minimal_window 5 >/dev/null
status=0
"${run[@]}" /usr/bin/time -v -o "$work/game-memory.txt" timeout -s TERM 12 ./build/release/app/vantor \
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
game=$(peak_kb "$work/game-memory.txt")
headless=$(peak_kb "$work/headless.txt")
awk -v m="$minimal" -v g="$game" -v h="$headless" 'BEGIN {
    printf "memory: desktop game peak %.1f MB, minimal GL window %.1f MB: %+.1f MB, %.2fx (target within 30 MB)\n",
        g / 1024, m / 1024, (g - m) / 1024, g / m
    printf "memory: headless --no-render peak %.1f MB, %.2fx of the 40 MB target\n", h / 1024, h / 1024 / 40
}'
awk -v m="$minimal" -v g="$game" 'BEGIN {
    printf "GOAL | desktop memory beside a minimal GL window (within 30 MB) | game %.1f MB, window %.1f MB: %+.1f MB | %.2fx | <= 1.00x | %s\n",
        g / 1024, m / 1024, (g - m) / 1024, (g - m) / 1024 / 30, (g - m) / 1024 <= 30 ? "holds" : "MISSED"
}' >"$work/memory.txt"

# The same played game's frame in the browser, when the web version has been built here before (a
# rebuild on its cache is quick); its figures have no target.
: >"$work/web.txt"
if [ -f build/web/index.html ]; then
    if ! bash scripts/bench-web.sh | tee "$work/web.txt"; then
        : >"$work/web.txt"
        echo "bench-desktop: the web benchmark failed (build/web-bench/ keeps its logs); its line is left out" >&2
    fi
fi

echo
echo "Goals (interleaved medians unless the figure says otherwise; ratio against its target)"
echo "load before: $load_before"
echo "load after:  $(uptime)"
echo "| goal | figure | ratio | target | |"
echo "|---|---|---|---|---|"
cat "$work/render.txt" "$work/game.txt" "$work/preload.txt" "$work/memory.txt" "$work/web.txt" | sed -n 's/^GOAL | \(.*\)$/| \1 |/p'
