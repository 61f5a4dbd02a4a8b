"""A small client of Chromium's DevTools protocol: starts a headless browser, opens one page,
sends commands and collects what the page says in its console.

Only the Python standard library and Debian's python3-websocket are used.
"""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class DevToolsError(RuntimeError):
    pass


def find_chromium():
    """The browser to drive: $CHROMIUM, else chromium (or a Chrome) on PATH; None when none is."""
    wanted = os.environ.get("CHROMIUM")
    if wanted:
        return shutil.which(wanted) or (wanted if os.access(wanted, os.X_OK) else None)
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Browser:
    """Headless Chromium with an empty profile of its own, closed (and the profile removed) on
    exit of the `with` block."""

    def __init__(self, executable, log_path):
        self.executable = executable
        self.log_path = log_path
        self.profile = None
        self.process = None
        self.port = None

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="vantor-web-profile-")
        flags = [
            "--headless",
            "--disable-gpu",
            # WebGL on the CPU: ANGLE over SwiftShader, the same on every machine.
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            "--disable-quic",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            # Sound plays into nothing, and nothing asks for a user's gesture to start it: the
            # page's own resume on the first touch is what the test exercises.
            "--mute-audio",
            "--remote-debugging-port=0",
            "--user-data-dir=" + self.profile,
        ]
        # Chromium's sandbox refuses to start as root; the project's users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen([self.executable, *flags, "about:blank"], stdout=self._log,
                                        stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DevToolsError(f"chromium ended at start (status {self.process.returncode}); see {self.log_path}")
            if os.path.exists(port_file):
                with open(port_file) as f:
                    first = f.readline().strip()
                if first.isdigit():
                    self.port = int(first)
                    return self
            time.sleep(0.1)
        raise DevToolsError(f"chromium did not open its DevTools port within 60 s; see {self.log_path}")

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def page(self):
        """The one page the browser opened."""
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=10) as answer:
            targets = json.load(answer)
        pages = [t for t in targets if t.get("type") == "page"]
        if not pages:
            raise DevToolsError("chromium shows no page")
        return Page(pages[0]["webSocketDebuggerUrl"])


class Page:
    """One page: commands by name, and the console's messages and the page's errors as they come."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        # (kind, text): kind is the console's type ("log", "warning", "error", ...), "exception"
        # for an uncaught one, or "browser" for the browser's own log entries.
        self.messages = []
        # The page's requests (with the Network domain enabled), by id, in the order sent: url, the
        # time sent and finished (time.monotonic()), status, headers (lower-case names), the bytes
        # received on the wire, where the answer came from, and the failure if one.
        self.requests = {}

    def close(self):
        self.socket.close()

    def send(self, method, **params):
        return self.send_together([(method, params)])[0]

    def send_together(self, commands):
        """Sends (method, params) commands at once, without waiting between them, then waits for
        every answer; returns their results in order. Touch events sent so reach the page within
        one of its frames however slowly it draws."""
        wanted = {}
        for method, params in commands:
            self.next_id += 1
            wanted[self.next_id] = method
            self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        results = {}
        while len(results) < len(wanted):
            message = self._receive(timeout=60)
            if message is None:
                raise DevToolsError(f"{', '.join(wanted.values())}: no answer within 60 s")
            if message.get("id") in wanted:
                if "error" in message:
                    raise DevToolsError(f"{wanted[message['id']]}: {message['error'].get('message')}")
                results[message["id"]] = message.get("result", {})
        return [results[i] for i in sorted(results)]

    def pump(self, seconds):
        """Takes in events for `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            self._receive(timeout=left)

    # What a command meets while a navigation or a reload replaces the page's document.
    NAVIGATING = ("Inspected target navigated or closed", "Cannot find context with specified id",
                  "Execution context was destroyed")

    def wait_for(self, what, condition, timeout):
        """Takes in events until `condition()` holds; fails after `timeout` seconds. A condition
        asked while the page's document is being replaced does not hold yet."""
        deadline = time.monotonic() + timeout
        while not self._holds(condition):
            if time.monotonic() > deadline:
                raise DevToolsError(f"waited {timeout} s for {what}")
            self._receive(timeout=0.1)

    def _holds(self, condition):
        try:
            return condition()
        except DevToolsError as error:
            if any(text in str(error) for text in self.NAVIGATING):
                return False
            raise

    def evaluate(self, expression):
        """The JSON value of a JavaScript expression in the page (promises awaited)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression}: {self._exception_text(result['exceptionDetails'])}")
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def touch(self, kind, points):
        """Dispatches one touch event; `points` are (x, y) in CSS pixels, finger ids in order."""
        self.send_together([self.touch_command(kind, points)])

    @staticmethod
    def touch_command(kind, points):
        touch_points = [{"x": x, "y": y, "id": i, "radiusX": 1, "radiusY": 1, "force": 1}
                        for i, (x, y) in enumerate(points)]
        return "Input.dispatchTouchEvent", {"type": kind, "touchPoints": touch_points}

    def texts(self, kind=None):
        return [text for k, text in self.messages if kind is None or k == kind]

    def errors(self, skip=range(0)):
        """The errors among the messages, but those whose index is in `skip`."""
        return [f"{k}: {text}" for i, (k, text) in enumerate(self.messages)
                if k in ("error", "exception", "assert", "browser-error") and i not in skip]

    def _receive(self, timeout):
        self.socket.settimeout(max(timeout, 0.001))
        try:
            raw = self.socket.recv()
        except websocket.WebSocketTimeoutException:
            return None
        message = json.loads(raw)
        self._note(message)
        return message

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(arg.get("value", arg.get("description", ""))) for arg in params.get("args", []))
            self.messages.append((params.get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            self.messages.append(("exception", self._exception_text(params.get("exceptionDetails", {}))))
        elif method == "Network.requestWillBeSent":
            self.requests[params["requestId"]] = {"url": params["request"]["url"], "sent": time.monotonic(),
                                                  "finished": None, "status": None, "headers": {}, "bytes": 0,
                                                  "from_worker": False, "failure": None}
        elif method == "Network.responseReceived" and params.get("requestId") in self.requests:
            response = params["response"]
            self.requests[params["requestId"]].update(
                status=response.get("status"), from_worker=bool(response.get("fromServiceWorker")),
                headers={k.lower(): v for k, v in response.get("headers", {}).items()})
        elif method == "Network.loadingFinished" and params.get("requestId") in self.requests:
            self.requests[params["requestId"]].update(finished=time.monotonic(),
                                                      bytes=int(params.get("encodedDataLength", 0)))
        elif method == "Network.loadingFailed" and params.get("requestId") in self.requests:
            self.requests[params["requestId"]].update(finished=time.monotonic(), failure=params.get("errorText"))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            kind = "browser-error" if entry.get("level") == "error" else "browser"
            self.messages.append((kind, f"{entry.get('source')}: {entry.get('text')} {entry.get('url', '')}".strip()))

    @staticmethod
    def _exception_text(details):
        exception = details.get("exception", {})
        return exception.get("description") or details.get("text", "an exception")
