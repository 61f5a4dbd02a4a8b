#!/usr/bin/env bash
# Serves the web build (build/web/, made by scripts/build-web.sh) on this machine only:
#
#   bash scripts/serve-web.sh [port]       default 8080; then open http://127.0.0.1:8080/
#
# The page is served cross-origin isolated (the two headers below), which a build with threads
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
exec python3 - "$root" "$port" <<'EOF'
import functools
import http.server
import sys

root, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A rebuilt page is picked up by a plain reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("serve-web: " + (format % args) + "\n")


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=root))
print(f"serve-web: http://127.0.0.1:{server.server_address[1]}/ serves {root} (Ctrl-C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
EOF
