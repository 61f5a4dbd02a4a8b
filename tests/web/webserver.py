"""The web build's own server (scripts/serve-web.py) as the browser test runs it: started on a free
port of 127.0.0.1, stopped and started again on the same port, its request log kept."""

import os
import socket
import subprocess
import sys
import time

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, root, log_path):
        self.root = root
        self.log_path = log_path
        self.port = free_port()
        self.process = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"

    def start(self):
        self._log = open(self.log_path, "a")
        self.process = subprocess.Popen([sys.executable, "-B", SERVER, self.root, str(self.port)], stdout=self._log,
                                        stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"the server ended at its start; see {self.log_path}")
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return self
            except OSError:
                time.sleep(0.1)
        raise RuntimeError(f"the server did not listen on port {self.port} within 20 s")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process = None
        if getattr(self, "_log", None):
            self._log.close()
            self._log = None

    def restart(self, root):
        """The server again, on the same port, serving `root`."""
        self.stop()
        self.root = root
        return self.start()

    def requests(self):
        """(method, path, status) of each request logged so far."""
        found = []
        with open(self.log_path) as f:
            for line in f:
                # serve-web: 127.0.0.1 - - [date] "GET /index.wasm HTTP/1.1" 200 -
                if '"' not in line:
                    continue
                request, _, rest = line.partition('"')[2].partition('"')
                parts, status = request.split(), rest.split()
                if len(parts) >= 2 and status and status[0].isdigit():
                    found.append((parts[0], parts[1], int(status[0])))
        return found

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
