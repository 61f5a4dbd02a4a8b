#!/usr/bin/env bash
# Installs what is missing, builds everything (debug) and runs every test.
# Pass a preset name (debug, sanitize) to choose the build; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
shift || true
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
# The desktop-backend tests need an X display; Xvfb gives one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset "$preset" -j"$(nproc)" "$@"
fi
exec ctest --preset "$preset" -j"$(nproc)" "$@"
