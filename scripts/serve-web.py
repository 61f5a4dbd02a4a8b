"""The web build's server (run by scripts/serve-web.sh): build/web/ on 127.0.0.1 only.

    python3 scripts/serve-web.py FOLDER PORT
"""

import email.utils
import functools
import http.server
import os
import sys

# The build writes a brotli (.br) and a gzip (.gz) copy beside each file: (suffix, coding), best first.
ENCODINGS = ((".br", "br"), (".gz", "gzip"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        quality = params.strip()
        if quality.startswith("q="):
            try:
                if float(quality[2:]) <= 0:
                    continue
            except ValueError:
                continue
        if name.strip():
            allowed.add(name.strip().lower())
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".mp3": "audio/mpeg",
        ".png": "image/png",
    }

    def send_head(self):
        """The file, or its compressed copy where the browser takes that coding and the copy is
        smaller. Each answer says the file's own type, the coding and the version (ETag and time); a
        browser that holds that version gets a 304 without the body."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        # The copies are only ever sent in place of their file.
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            self.send_error(404, "File not found")
            return None
        chosen, coding = path, None
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        for suffix, name in ENCODINGS:
            copy = path + suffix
            if name in allowed and os.path.isfile(copy) and os.path.getsize(copy) < os.path.getsize(path):
                chosen, coding = copy, name
                break
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + coding if coding else ""}"'
        if self.unchanged(tag, int(stat.st_mtime)):
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        self.end_headers()
        return f

    def unchanged(self, tag, modified):
        """Whether the browser's copy is this version: by its tag where it sends one, else by the
        time (a browser keeps no tags of an HTTP/1.0 answer, which this server gives)."""
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return tag in [t.strip() for t in tags.split(",")]
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            return modified <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False

    def end_headers(self):
        # Cross-origin isolated, which a build with threads needs for shared memory.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A rebuilt page is picked up by a plain reload; an unchanged file costs a 304.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("serve-web: " + (format % args) + "\n")


def main(argv):
    root, port = argv[0], int(argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=root))
    print(f"serve-web: http://127.0.0.1:{server.server_address[1]}/ serves {root} (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
