#!/usr/bin/env bash
# Builds the release benchmarks and runs the drawing ones: the render benchmark in a desktop window,
# then the real game screen through the whole app. Both compare with SDL's accelerated renderer,
# which needs a display: without one they run under Xvfb, on a screen tall enough for the
# 720 x 1280 window. Extra arguments go to both benchmarks (for example --benchmark_filter=Render).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target bench_render bench_game
run=()
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1280x1400x24")
fi
"${run[@]}" ./build/release/bench/bench_render --desktop "$@"
"${run[@]}" ./build/release/bench/bench_game "$@"
