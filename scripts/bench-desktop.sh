#!/usr/bin/env bash
# Builds the release benchmarks and runs the render benchmark in a desktop window. Without a
# display it runs under Xvfb, on a screen tall enough for the 720 x 1280 window.
# Extra arguments go to the benchmark (for example --benchmark_filter=RenderGl).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target bench_render
bench=(./build/release/bench/bench_render --desktop "$@")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1400x24" "${bench[@]}"
fi
exec "${bench[@]}"
