#!/usr/bin/env bash
# Serves the web build (build/web/, made by scripts/build-web.sh) on this machine only:
#
#   bash scripts/serve-web.sh [port]       default 8080; then open http://127.0.0.1:8080/
#
# Each file goes out as its brotli or gzip copy (made by the build) when the browser takes one.
# The page is served cross-origin isolated (two headers of scripts/serve-web.py), which a build with threads
# needs for shared memory; the single-threaded build runs the same way with or without them.
# To try it on a phone, forward the port (for example `adb reverse tcp:8080 tcp:8080` with the
# phone on USB) rather than serving on every interface.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
case "$port" in
    '' | *[!0-9]*)
        echo "serve-web: the port must be a number, not '$port'" >&2
        exit 2
        ;;
esac
root="$(pwd)/build/web"
if [ ! -f "$root/index.html" ]; then
    echo "serve-web: $root/index.html is missing; run scripts/build-web.sh first" >&2
    exit 1
fi
exec python3 "$(pwd)/scripts/serve-web.py" "$root" "$port"
