"""Plays the web build in headless Chromium as a phone would: a 360 x 640 portrait viewport at two
device pixels per CSS pixel, touch only. Run by scripts/test-web.sh; it serves build/web/ itself
(scripts/serve-web.py), so that it can stop the server.

Steps, each with a screenshot in --out: the first visit over a 9 Mbit/s connection, with its loading
bar, the bytes on the wire before the logo and in all, and the time to the game screen; the logo
and loading screens pass and the game screen appears; a drag moves the falling piece one column
per 44 design points; a tap rotates it; a swipe down drops it; hard drops end the game, and the
native program (--vantor) plays its replay from the page's storage to the same end, twice alike;
the settings popup turns the music off and the choice is still there after a reload. Then the server's compressed answers, the
manifest and its icons, the quiet log without ?log=info, a browser without IndexedDB or with one
that fails, a start that fails, landscape loaded and rotated into, a new build's service worker
replacing the old cache, and a reload with the server stopped. The browser's console must show no error throughout (but in the start made to fail).

What the game does is read from its own log lines (the console, with ?log=info) and its pictures
(screenshots): the same program a player gets, with nothing added for the test.
"""

import argparse
import base64
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import frame_costs  # noqa: E402
import game_state  # noqa: E402
import phone  # noqa: E402
from phone import POINTS_PER_CSS_PIXEL, css  # noqa: E402
# The drag that moves the piece by one column.
COLUMN_POINTS = 44

# The model's actions, as the game numbers them (Model/GameIds.h).
MOVE_RIGHT = 1
HARD_DROP = 6
ROTATE = 7
# The pieces' letters, by kind (app/KindLetters.h), as the trace's board shows them.
KIND_LETTERS = "IJLOSTZ"

# How long the game may take to reach a state, in seconds of real time (SwiftShader is slow).
START_TIMEOUT = 90
STEP_TIMEOUT = 20

# A phone's connection for the first visit: 9 Mbit/s down, 40 ms away.
DOWNLOAD_BYTES_PER_SECOND = 9_000_000 // 8
# What the first visit may cost on the wire: before the logo shows, and with the music.
BEFORE_LOGO_LIMIT = 1_600_000
IN_ALL_LIMIT = 2_800_000
# The files the page fetches after the start (cmake/WebBuild.cmake).
LATE_FILES = ("sound/VantorA.mp3", "sound/VantorB.mp3")
# The info lines the game logs at every start and while it plays.
GAME_LINE = r"processNextBrick \d+"
# The line of the game's end, and of each piece locked: rows cleared, two streaks, the stack's height.
GAME_OVER_LINE = r"\): endGame$"
LOCK_LINE = r"processLockBrick (\d+) - (\d+) - (-?\d+) - (\d+)$"


class Run:
    def __init__(self, page, server, out):
        self.page = page
        self.server = server
        # The game's info lines tell the test what it does.
        self.url = server.url + "?log=info"
        self.out = out
        # The native program that plays the page's replays again (--vantor).
        self.native = None
        # The console's message number at the last page load: the run's log starts there.
        self.loaded = 0
        self.shots = 0
        # Indexes of the console messages of the start made to fail on purpose: errors expected.
        self.expected_errors = range(0)
        # What the closing note reports.
        self.figures = {}

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out, f"{self.shots:02d}-{name}.png")
        self.page.screenshot(path)
        print(f"  screenshot {path}")
        return path

    def logged(self, pattern, since=0):
        """Log lines of the game (the console) from message number `since` on that match."""
        expression = re.compile(pattern)
        return [text for kind, text in self.page.messages[since:] if expression.search(text)]

    def wait_logged(self, what, pattern, since=0, timeout=STEP_TIMEOUT):
        self.page.wait_for(what, lambda: self.logged(pattern, since), timeout)

    def mark(self):
        return len(self.page.messages)

    def open(self, url=None):
        page = self.page
        self.loaded = self.mark()
        page.send("Page.navigate", url=url or self.url)
        page.wait_for("the page's script", lambda: page.evaluate("typeof Module === 'object'"), STEP_TIMEOUT)

    def open_game(self, url=None, what="the game screen"):
        """Loads the page and waits for the game screen's first piece (the address must ask for
        info lines)."""
        since = self.mark()
        self.open(url)
        self.page.wait_for("the program to start", self.started, START_TIMEOUT)
        self.wait_logged(what, GAME_LINE, since, timeout=START_TIMEOUT)

    def late_files_written(self):
        """The late files that the page has written into the game's file system."""
        return self.page.evaluate(
            "(() => " + json.dumps(list(LATE_FILES)) + ".filter(f => { try { FS.stat('/Resources/' + f); "
            "return true; } catch (e) { return false; } }))()")

    def started(self):
        return self.page.evaluate(
            "typeof Module === 'object' && Module.calledRun === true && "
            "document.getElementById('loading').classList.contains('done')")

    # Touch paths in CSS pixels; a few milliseconds between events, as a finger's come.
    def drag(self, start, end, steps):
        page = self.page
        page.touch("touchStart", [start])
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i / steps
            y = start[1] + (end[1] - start[1]) * i / steps
            page.touch("touchMove", [(x, y)])
            page.pump(0.016)
        page.touch("touchEnd", [])
        page.pump(0.05)

    def tap(self, at):
        self.page.touch("touchStart", [at])
        self.page.pump(0.05)
        self.page.touch("touchEnd", [])
        self.page.pump(0.05)


def actions_done(run, action, since):
    return len(run.logged(rf"do action {action} success\b", since))


def measure_screenshot(run, png_path, body):
    """Runs the JavaScript `body` in the page over a screenshot's `picture` and RGBA `pixels` and
    returns what it returns (Python's standard library decodes no PNG)."""
    with open(png_path, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    return run.page.evaluate(f"""(async () => {{
        const blob = await (await fetch('data:image/png;base64,{data}')).blob();
        const picture = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(picture.width, picture.height);
        const context = canvas.getContext('2d');
        context.drawImage(picture, 0, 0);
        const pixels = context.getImageData(0, 0, picture.width, picture.height).data;
        {body}
    }})()""")


def lit_fraction(run, png_path):
    """The share of a screenshot's pixels that are not (nearly) black."""
    return measure_screenshot(run, png_path, """
        let lit = 0;
        for (let i = 0; i < pixels.length; i += 4) {
            if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) lit++;
        }
        return lit / (pixels.length / 4);""")


def is_late(request):
    return request["url"].split("?", 1)[0].endswith(LATE_FILES)


def wire_bytes(requests):
    return sum(r["bytes"] for r in requests)


def test_first_visit(run):
    print("the first visit at 9 Mbit/s: a loading bar that fills, the bytes on the wire, the time to the game")
    page = run.page
    page.send("Network.enable")
    page.send("Network.emulateNetworkConditions", offline=False, latency=40,
              downloadThroughput=DOWNLOAD_BYTES_PER_SECOND, uploadThroughput=DOWNLOAD_BYTES_PER_SECOND)
    page.requests.clear()
    since = run.mark()
    opened = time.monotonic()
    run.open()
    widths = []
    shot_taken = False
    deadline = time.monotonic() + START_TIMEOUT
    while not run.started():
        if time.monotonic() > deadline:
            raise devtools.DevToolsError(f"the program did not start within {START_TIMEOUT} s")
        width = page.evaluate("parseFloat(document.getElementById('fill').style.width) || 0")
        widths.append(width)
        if 0 < width < 100 and not shot_taken:
            run.shot("loading-bar")
            shot_taken = True
        page.pump(0.1)
    started = time.monotonic()
    run.wait_logged("the game screen's first piece", GAME_LINE, since, timeout=START_TIMEOUT)
    game_screen = time.monotonic()
    page.wait_for("the music files", lambda: len(run.late_files_written()) == len(LATE_FILES), START_TIMEOUT)
    # Music on its way is no fault: nothing warns of the files that come after the start.
    warned = [text for kind, text in page.messages[since:] if kind == "warning" and
              any(name in text for name in LATE_FILES)]
    assert not warned, f"warnings about the late files: {warned}"
    page.wait_for("every request to finish", lambda: all(r["finished"] for r in page.requests.values()),
                  STEP_TIMEOUT)
    page.send("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
              uploadThroughput=-1)
    partial = [w for w in widths if 0 < w < 100]
    assert partial, f"the loading bar never showed a part of the download (widths seen: {sorted(set(widths))})"
    assert partial == sorted(partial), f"the loading bar went backwards: {partial}"

    requests = list(page.requests.values())
    late = [r for r in requests if is_late(r)]
    assert len(late) == len(LATE_FILES), f"the late files were fetched {len(late)} times, not {len(LATE_FILES)}"
    first_late = min(r["sent"] for r in late)
    data = [r for r in requests if r["url"].split("?", 1)[0].endswith("/index.data")]
    assert data and first_late >= data[0]["finished"], "the music was fetched before the game's data had come"
    before_logo = [r for r in requests if r["sent"] < first_late]
    failed = [(r["url"], r["failure"], r["status"]) for r in requests if r["failure"] or (r["status"] or 0) >= 400]
    assert not failed, f"requests failed: {failed}"
    run.figures.update(before_logo_bytes=wire_bytes(before_logo), all_bytes=wire_bytes(requests),
                       seconds_to_game_screen=round(game_screen - opened, 2),
                       seconds_to_logo=round(started - opened, 2))
    print(f"  on the wire: {wire_bytes(before_logo)} bytes before the logo, {wire_bytes(requests)} in all; "
          f"logo after {started - opened:.1f} s, game screen after {game_screen - opened:.1f} s at 9 Mbit/s")
    assert wire_bytes(before_logo) <= BEFORE_LOGO_LIMIT, \
        f"{wire_bytes(before_logo)} bytes before the logo, more than {BEFORE_LOGO_LIMIT}"
    assert wire_bytes(requests) <= IN_ALL_LIMIT, f"{wire_bytes(requests)} bytes in all, more than {IN_ALL_LIMIT}"
    # The service worker keeps these files for play offline; the browser's cache answers its
    # requests with a check (a 304), so no file comes twice.
    page.wait_for("the service worker", lambda: page.evaluate(
        "Promise.race([navigator.serviceWorker.ready.then(r => !!r.active && r.active.state === 'activated'),"
        " new Promise(done => setTimeout(() => done(false), 500))])"), STEP_TIMEOUT)
    sent = [path for method, path, status in run.server.requests() if status == 200]
    twice = sorted({path for path in sent if sent.count(path) > 1 and path.split("?")[0] not in ("/", "/sw.js")})
    assert not twice, f"files sent twice in the first visit: {twice}"
    # The big files came compressed, each with its own type.
    for name, kind in (("index.wasm", "application/wasm"), ("index.data", "application/octet-stream"),
                       ("index.js", "text/javascript")):
        answers = [r for r in requests if r["url"].split("?", 1)[0].endswith("/" + name)]
        assert answers, f"no request for {name}"
        headers = answers[0]["headers"]
        assert headers.get("content-encoding") == "br", f"{name} came with coding {headers.get('content-encoding')!r}"
        assert headers.get("content-type") == kind, f"{name} came as {headers.get('content-type')!r}"


def test_program_starts(run):
    print("the program starts and draws its first screen over the whole viewport")
    run.page.pump(1.0)
    path = run.shot("first-screen")
    lit = lit_fraction(run, path)
    assert lit > 0.25, f"only {lit:.0%} of the screen is lit after the start"


def game_is_assembled(run):
    """Whether the program is the game (it logs its pieces) or still the widget demo."""
    demo = r"the game is not assembled yet"
    run.page.wait_for("the game or the demo", lambda: run.logged(demo) or run.logged(r"processNextBrick \d+"),
                      START_TIMEOUT)
    return not run.logged(demo)


def test_game_screen_appears(run):
    print("the logo and loading screens pass, the game screen appears")
    # The first piece falls once the game screen is on and a game runs.
    run.wait_logged("the game screen's first piece", r"processNextBrick \d+", timeout=START_TIMEOUT)
    run.page.pump(1.0)
    run.shot("game-screen")


def board_point():
    """A point on the board, away from the buttons: where a finger plays."""
    return css(300, 640)


def test_drag_moves_one_column_per_44_points(run):
    print("a drag moves the falling piece one column per 44 design points")
    start = board_point()
    # Three columns and a little, in steps of 4 points: the anchor moves on at each column (at 48,
    # 96 and 144 points), and a fourth column would need 192.
    points = 3 * COLUMN_POINTS + 14
    distance = points / POINTS_PER_CSS_PIXEL
    since = run.mark()
    before = game_state.read(run.page)
    run.drag(start, (start[0] + distance, start[1]), steps=points // 4)
    run.page.pump(0.3)
    moved = actions_done(run, MOVE_RIGHT, since)
    after = game_state.read(run.page)
    run.shot("after-drag")
    assert moved == 3, f"a drag of {points} points moved the piece {moved} columns, not 3"
    # The page's read-only view of the game, which the web benchmark plays by, saw the same piece move.
    dealt = len(run.logged(GAME_LINE, run.loaded))
    for state in (before, after):
        assert state[game_state.STATE] == game_state.PLAYING and state[game_state.CAN_TOUCH] == 1, \
            f"vantor_game_state says {state} while a piece falls"
        assert state[game_state.PIECE_COUNT] == dealt, \
            f"vantor_game_state counts {state[game_state.PIECE_COUNT]} pieces, the log {dealt}"
    column = before[game_state.COLUMN]
    assert 1 <= column and after[game_state.COLUMN] == column + 3 <= 10, \
        f"vantor_game_state puts the piece in column {column}, then {after[game_state.COLUMN]}"


def test_tap_rotates(run):
    print("a tap rotates the falling piece")
    since = run.mark()
    run.tap(board_point())
    run.wait_logged("the rotation", rf"do action {ROTATE} success\b", since)
    run.page.pump(0.3)
    run.shot("after-tap")


def swipe_down(run):
    phone.flick_down(run.page, board_point())


def test_swipe_down_hard_drops(run):
    print("a swipe down drops the piece to the bottom")
    since = run.mark()
    swipe_down(run)
    run.wait_logged("the hard drop", rf"do action {HARD_DROP} success\b", since)
    run.wait_logged("the next piece", r"processNextBrick \d+", since)
    run.page.pump(0.5)
    run.shot("after-swipe")


LAST_REPLAY = "/libsdl/vantor/vantor/replays/last.jsonl"
# Hard drops enough to stack the board to its top, with room to spare.
MOST_DROPS = 60
# Seconds the native program may take over a replay of a short game, debug build, on a busy machine.
NATIVE_TIMEOUT = 300


def replay_over(run):
    """The last game's replay in the page's file system, once it is of a game that ended."""
    text = page_file(run, LAST_REPLAY)
    return text if text and json.loads(text.split("\n", 1)[0]).get("over") is True else None


def play_natively(run, replay, name):
    """The native program's final trace line for a replay, headless and without pictures, and the
    trace's bytes."""
    trace = os.path.join(run.out, name)
    command = [run.native, "--headless", "--no-render", "--replay", replay, "--trace", trace]
    try:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              timeout=NATIVE_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{' '.join(command)} did not end within {NATIVE_TIMEOUT} s") from None
    assert done.returncode == 0, f"{run.native} --replay {replay} failed ({done.returncode}): {done.stderr[-2000:]}"
    with open(trace, "rb") as f:
        data = f.read()
    lines = data.decode().splitlines()
    assert lines and lines[-1].startswith('{"final"'), f"the trace {trace} does not end with the game's state"
    return json.loads(lines[-1])["final"], data


def test_replay_plays_the_same_natively(run):
    print("the game played to its end leaves its replay in the page's storage, and the native program "
          "plays it to the same end")
    # Hard drops at the spawn point stack the pieces up to the top.
    for _ in range(MOST_DROPS):
        if run.logged(GAME_OVER_LINE, run.loaded):
            break
        since = run.mark()
        swipe_down(run)
        run.page.wait_for("the drop and the next piece or the end", lambda: run.logged(
            rf"do action {HARD_DROP} success\b", since) and run.logged(rf"{GAME_LINE}|{GAME_OVER_LINE}", since),
            STEP_TIMEOUT)
    assert run.logged(GAME_OVER_LINE, run.loaded), f"{MOST_DROPS} hard drops did not end the game"
    run.page.wait_for("the replay of the game that ended", lambda: replay_over(run), STEP_TIMEOUT)
    text = replay_over(run)
    run.page.pump(1.0)
    run.shot("game-over")
    # What the page said of its game: its pieces, the rows it cleared and the stack it left, from
    # the game's log; its score from the store, where a game that scored is the first best.
    dealt = [int(line.rsplit(" ", 1)[1]) for line in run.logged(GAME_LINE, run.loaded)]
    pieces = len(dealt)
    locks = [tuple(int(n) for n in re.search(LOCK_LINE, line).groups()) for line in run.logged(LOCK_LINE, run.loaded)]
    assert locks, "the game's log shows no piece locked"
    cleared = sum(lock[0] for lock in locks)
    store = page_file(run, STORE)
    best = int(json.loads(store).get("best_score_vantor", "0")) if store else 0
    assert (best > 0) == (cleared > 0), f"{cleared} rows cleared, yet the store's best score is {best}"

    replay = os.path.join(run.out, "last.jsonl")
    # Its bytes as the page wrote them.
    with open(replay, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    header = json.loads(text.split("\n", 1)[0])
    final, first = play_natively(run, replay, "replay-trace-1.jsonl")
    _, second = play_natively(run, replay, "replay-trace-2.jsonl")
    run.figures["replay"] = {"bytes": len(text.encode()), "frames": header["frames"], "score": header["score"],
                             "pieces": pieces, "rows_cleared": cleared}
    print(f"  replay: {len(text.encode())} bytes, {header['frames']} frames, {pieces} pieces, score "
          f"{header['score']}; the native program ends at frame {final['frame']}, {final['pieceCount']} "
          f"pieces, score {final['score']}")
    assert first == second, "the native program's two plays of the replay gave different traces"
    played = {"score": best, "pieceCount": pieces, "stackHeight": locks[-1][3], "frame": header["frames"]}
    replayed = {key: final[key] for key in played}
    assert replayed == played, f"the page's game ended at {played}, its replay natively at {replayed}"
    assert header["score"] == best, f"the replay's header says score {header['score']}, the page {best}"
    if not cleared:
        # Every piece dealt lies on the board whole: its kind's letter, four cells each.
        cells = {letter: "".join(final["board"]).count(letter) for letter in KIND_LETTERS}
        locked = {letter: 4 * dealt.count(kind) for kind, letter in enumerate(KIND_LETTERS)}
        assert cells == locked, f"the page dealt the pieces {locked} (cells by kind), the replay's board holds {cells}"
    run.figures["replay"]["matched"] = True
    # The next steps play on from the game screen.
    run.open_game(what="a new game after the game over")


SETTING_BUTTON = css(0.922778 * 720, 0.921875 * 1280)
# The popup (560 x 500 points) is centred; its buttons sit at points counted from its corner.
POPUP_CORNER = (360 - 280, 640 - 250)
MUSIC_BUTTON = css(POPUP_CORNER[0] + 280, POPUP_CORNER[1] + 300)
CLOSE_BUTTON = css(POPUP_CORNER[0] + 505, POPUP_CORNER[1] + 445)
STORE = "/libsdl/vantor/vantor/store.json"


def page_file(run, path):
    """A text file of the page's file system, or None when it is not there."""
    return run.page.evaluate(
        f"(() => {{ try {{ return FS.readFile('{path}', {{encoding: 'utf8'}}); }} catch (e) {{ return null; }} }})()")


def stored_music(run):
    """The music switch as the game last saved it into the browser's storage (its settings record
    is a JSON text under one key of the store's file), or None when nothing is saved."""
    text = page_file(run, STORE)
    for value in (json.loads(text) if text else {}).values():
        try:
            record = json.loads(value)
        except ValueError:
            continue
        if isinstance(record, dict) and "enableMusic" in record:
            return record["enableMusic"]
    return None


def toggle_music(run):
    """Opens the settings popup, taps the music button; returns the value the game says it set."""
    since = run.mark()
    run.tap(SETTING_BUTTON)
    run.wait_logged("the settings popup", r"BaseLayer onEnter 102", since)
    run.page.pump(1.0)
    run.shot("settings-open")
    since = run.mark()
    run.tap(MUSIC_BUTTON)
    run.wait_logged("the music switch", r"enable music -?\d+", since)
    value = int(run.logged(r"enable music -?\d+", since)[0].rsplit(" ", 1)[1])
    run.page.pump(0.5)
    # The popup closes itself after a choice; close it by hand if it did not.
    if not run.logged(r"BaseLayer onExit 102", since):
        run.tap(CLOSE_BUTTON)
        run.wait_logged("the settings popup to close", r"BaseLayer onExit 102", since)
    return value


def test_settings_survive_a_reload(run):
    print("the settings popup turns the music off, and the choice survives a reload")
    turned = toggle_music(run)
    run.shot("music-toggled")
    assert turned == -1, f"the first tap on the music button set it to {turned}, not off (-1)"
    # The page copies the store into IndexedDB asynchronously after the save; give it a moment.
    run.page.pump(1.0)
    assert stored_music(run) == -1, f"the store holds music {stored_music(run)!r} after turning it off"

    run.page.send("Page.reload", ignoreCache=True)
    run.page.wait_for("the program to start again", run.started, START_TIMEOUT)
    since = run.mark()
    run.wait_logged("the game screen after the reload", r"processNextBrick \d+", since, timeout=START_TIMEOUT)
    run.page.pump(1.0)
    assert stored_music(run) == -1, f"after the reload the store holds music {stored_music(run)!r}, not -1"
    # The game itself read it back: the next tap turns the music on again.
    turned = toggle_music(run)
    run.shot("music-after-reload")
    assert turned == 1, f"after the reload a tap on the music button set it to {turned}, not on again (1)"


def fetch(url, accept=None, tag=None, since=None):
    """(status, headers with lower-case names, body) of a GET, straight to the server."""
    request = urllib.request.Request(url)
    if accept is not None:
        request.add_header("Accept-Encoding", accept)
    if tag:
        request.add_header("If-None-Match", tag)
    if since:
        request.add_header("If-Modified-Since", since)
    try:
        with urllib.request.urlopen(request, timeout=20) as answer:
            return answer.status, {k.lower(): v for k, v in answer.headers.items()}, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, {k.lower(): v for k, v in error.headers.items()}, error.read()


def test_compressed_responses(run):
    print("the server sends each file in the best coding the browser takes, with the file's own type")
    root = run.server.root
    with open(os.path.join(root, "index.wasm"), "rb") as f:
        wasm = f.read()
    url = run.server.url + "index.wasm"
    # (Accept-Encoding, the coding expected)
    cases = [("br, gzip, deflate", "br"), ("gzip", "gzip"), ("gzip;q=1, br;q=0", "gzip"), ("identity", None),
             (None, None)]
    for accept, coding in cases:
        status, headers, body = fetch(url, accept)
        assert status == 200, f"{accept!r}: status {status}"
        assert headers.get("content-type") == "application/wasm", f"{accept!r}: type {headers.get('content-type')}"
        assert headers.get("content-encoding") == coding, f"{accept!r}: coding {headers.get('content-encoding')!r}"
        assert int(headers["content-length"]) == len(body)
        if coding == "gzip":
            body = gzip.decompress(body)
        elif coding == "br":
            with open(os.path.join(root, "index.wasm.br"), "rb") as f:
                assert body == f.read(), "the brotli answer is not the build's copy"
            continue
        assert body == wasm, f"{accept!r}: the body is not index.wasm"
    # The version the browser holds costs a 304 without a body, in its own coding only.
    status, headers, _ = fetch(url, "br")
    assert fetch(url, "br", headers["etag"])[0] == 304, "a known version was sent again"
    assert fetch(url, "gzip", headers["etag"])[0] == 200, "the brotli version's tag answered a gzip request"
    # A browser keeps no tag of an HTTP/1.0 answer and asks by the time instead.
    assert fetch(url, "br", since=headers["last-modified"])[0] == 304, "a copy as new as the file was sent again"
    assert fetch(url, "br", since="Thu, 01 Jan 1970 00:00:00 GMT")[0] == 200, "an older copy was not replaced"
    assert headers.get("vary") == "Accept-Encoding"
    # The copies are never served under their own names, and a missing file is a 404.
    for path in ("index.wasm.br", "index.data.gz", "no-such-file.js"):
        assert fetch(run.server.url + path, "br")[0] == 404, f"{path} was served"
    run.figures["wire_bytes_by_file"] = {
        name: len(fetch(run.server.url + name, "br")[2]) for name in
        ("index.html", "index.js", "index.wasm", "index.data", *LATE_FILES)}


def image_size(run, url):
    return run.page.evaluate(f"""(async () => {{
        const picture = await createImageBitmap(await (await fetch({json.dumps(url)})).blob());
        return [picture.width, picture.height];
    }})()""")


def test_manifest_and_icons(run):
    print("the page is an app: a manifest with its name, icons, display, orientation and colours")
    page = run.page
    answer = page.send("Page.getAppManifest")
    assert answer.get("url", "").endswith("/manifest.webmanifest"), f"the page links no manifest: {answer.get('url')}"
    assert not answer.get("errors"), f"the manifest has errors: {answer['errors']}"
    manifest = json.loads(answer["data"])
    for field, wanted in (("name", "Vantor"), ("short_name", "Vantor"), ("orientation", "portrait"),
                          ("start_url", "./")):
        assert manifest.get(field) == wanted, f"the manifest's {field} is {manifest.get(field)!r}"
    assert manifest.get("display") in ("fullscreen", "standalone"), f"display {manifest.get('display')!r}"
    for field in ("theme_color", "background_color"):
        assert re.fullmatch(r"#[0-9a-fA-F]{6}", manifest.get(field, "")), f"{field} {manifest.get(field)!r}"
    sizes = {icon["sizes"]: icon["src"] for icon in manifest.get("icons", [])}
    assert {"192x192", "512x512"} <= set(sizes), f"the icons' sizes are {sorted(sizes)}"
    for declared, src in sizes.items():
        width, height = image_size(run, src)
        assert f"{width}x{height}" == declared, f"{src} is {width} x {height}, not {declared}"
    favicon = page.evaluate("document.querySelector('link[rel=icon]').href")
    assert image_size(run, favicon)[0] > 0, "the favicon does not load"


def test_quiet_by_default(run):
    print("the web build logs warnings and errors only, unless ?log= asks for more")
    # (address's query, whether the game's info lines show, a warning about the query expected)
    cases = [("", False, False), ("?log=warning", False, False), ("?log=loud", False, True),
             ("?log=info", True, False)]
    for query, loud, warned in cases:
        since = run.mark()
        run.open(run.server.url + query)
        run.page.wait_for("the program to start", run.started, START_TIMEOUT)
        # Long enough for the logo and the loading screen, which log at the info level.
        run.page.pump(4.0)
        info = [text for kind, text in run.page.messages[since:] if kind in ("log", "info", "debug")]
        assert bool(info) == loud, f"{query or 'no query'}: {len(info)} info lines ({info[:3]})"
        warnings = run.logged(r"is not a level", since)
        assert bool(warnings) == warned, f"{query or 'no query'}: warnings {warnings}"


def test_without_indexeddb(run):
    print("without IndexedDB, or with one that fails, the game plays with its settings in memory")
    page = run.page
    # (what, a script run before the page's own)
    cases = [("no IndexedDB", "Object.defineProperty(window, 'indexedDB', {value: undefined});"),
             ("IndexedDB failing", "IDBFactory.prototype.open = function () { throw new DOMException("
                                   "'refused for the test', 'UnknownError'); };")]
    for what, script in cases:
        added = page.send("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]
        try:
            since = run.mark()
            run.open_game(what=f"the game screen with {what}")
            said = run.logged(r"settings are kept in memory", since)
            assert len(said) == 1, f"{what}: the page said {len(said)} times that settings are in memory: {said}"
            run.shot("without-storage")
            # The settings work for the visit: the music switch turns off and the game says so.
            assert toggle_music(run) == -1, f"{what}: the music switch did not turn off"
            run.page.pump(0.5)
            assert len(run.logged(r"settings are kept in memory", since)) == 1, f"{what}: said again on a save"
        finally:
            page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=added)


def test_a_failed_start_says_why(run):
    print("a start that fails leaves a readable message on the page")
    page = run.page
    status = "document.getElementById('status').textContent"
    # (what, a script run before the page's own, addresses the browser refuses to load)
    cases = [("no WebGL, so no window", "HTMLCanvasElement.prototype.getContext = function () { return null; };", []),
             ("the program's script not loading", "", ["*/index.js"]),
             ("the program not loading", "", ["*/index.wasm"])]
    since = run.mark()
    try:
        for what, script, blocked in cases:
            added = page.send("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]
            # Past the service worker, which would answer from its cache.
            page.send("Network.setBypassServiceWorker", bypass=bool(blocked))
            page.send("Network.setBlockedURLs", urls=blocked)
            try:
                page.send("Page.navigate", url=run.url)
                page.wait_for(f"the failure's message with {what}",
                              lambda: "could not start" in (page.evaluate(status) or ""), START_TIMEOUT)
                # Nothing later clears it or hides it.
                page.pump(2.0)
                text = page.evaluate(status)
                shown = page.evaluate("getComputedStyle(document.getElementById('loading')).display")
                run.shot("failed-start")
                assert "could not start" in text and shown != "none", f"{what}: the page shows {text!r} ({shown})"
            finally:
                page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=added)
                page.send("Network.setBlockedURLs", urls=[])
                page.send("Network.setBypassServiceWorker", bypass=False)
    finally:
        run.expected_errors = range(since, run.mark())


LANDSCAPE = (844, 390)


def lit_columns(run, png_path):
    """The first and last column of a screenshot with lit pixels in more than a tenth of its rows."""
    return measure_screenshot(run, png_path, """
        const lit = [];
        for (let x = 0; x < picture.width; x++) {
            let count = 0;
            for (let y = 0; y < picture.height; y++) {
                const i = 4 * (y * picture.width + x);
                if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) count++;
            }
            if (count > picture.height / 10) lit.push(x);
        }
        return lit.length ? [lit[0], lit[lit.length - 1], picture.width] : null;""")


def test_landscape_loaded_and_rotated(run):
    print("landscape gives one picture, whether the page loads in it or turns into it")
    try:
        phone.hold(run.page, *LANDSCAPE)
        run.open_game(what="the game screen in landscape")
        run.page.pump(1.0)
        loaded = lit_columns(run, run.shot("landscape-loaded"))
        phone.hold(run.page, LANDSCAPE[1], LANDSCAPE[0])
        run.open_game(what="the game screen in portrait")
        phone.hold(run.page, *LANDSCAPE)
        run.page.pump(1.5)
        rotated = lit_columns(run, run.shot("landscape-rotated"))
    finally:
        phone.hold(run.page)
    assert loaded and rotated, f"a black screen in landscape (loaded {loaded}, rotated {rotated})"
    # The portrait screen stands in the middle, bars beside it; the same in both.
    assert all(abs(a - b) <= 4 for a, b in zip(loaded, rotated)), \
        f"landscape loaded shows columns {loaded}, rotated into {rotated}"
    left, right, width = loaded
    assert left > width / 4 and right < width * 3 / 4, f"the landscape picture spans columns {left}..{right} of {width}"


def cache_names(run):
    return run.page.evaluate("caches.keys()")


def test_a_new_build_replaces_the_cache(run):
    print("a new build's service worker takes over and deletes the old build's cache")
    page = run.page
    old = cache_names(run)
    assert len(old) == 1 and old[0].startswith("vantor-"), f"the caches before: {old}"
    # The next build: the same files but one changed, and so a service worker with another cache.
    built = run.server.root
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(built):
            source = os.path.join(built, name)
            if name in ("index.html", "sw.js") or name.endswith((".br", ".gz")) or \
                    not (name.startswith(("index.", "icon-", "favicon", "manifest")) or name == "sound"):
                continue
            (shutil.copytree if os.path.isdir(source) else shutil.copy2)(source, os.path.join(folder, name))
        with open(os.path.join(built, "index.html")) as f:
            page_text = f.read()
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write(page_text.replace('<html lang="en">', '<html lang="en" data-build="next">'))
        with open(os.path.join(built, "sw.js")) as f:
            worker = f.read()
        assert old[0] in worker, "the service worker does not name its cache"
        with open(os.path.join(folder, "sw.js"), "w") as f:
            f.write(worker.replace(old[0], "vantor-next-build"))
        run.server.restart(folder)
        try:
            # The visit that finds the new worker still runs the old files; it takes over meanwhile.
            run.open_game(what="the game screen as the new build comes")
            page.wait_for("the new build's cache alone", lambda: cache_names(run) == ["vantor-next-build"],
                          START_TIMEOUT)
            run.open_game(what="the game screen of the new build")
            build = page.evaluate("document.documentElement.dataset.build || 'the old one'")
            assert build == "next", f"the visit after shows {build}, not the new build's page"
        finally:
            run.server.restart(built)


def test_offline_after_one_visit(run):
    print("after one visit the game starts with the server stopped")
    page = run.page
    # A plain reload (the settings step's reload went past the service worker) puts the page under it.
    run.open_game(what="the game screen before going offline")
    assert page.evaluate("!!navigator.serviceWorker.controller"), "no service worker controls the page"
    run.server.stop()
    try:
        fetch(run.server.url)
        raise AssertionError("the server still answers after it was stopped")
    except (urllib.error.URLError, ConnectionError):
        pass
    page.requests.clear()
    run.open_game(what="the game screen offline")
    page.wait_for("the music offline", lambda: len(run.late_files_written()) == len(LATE_FILES), STEP_TIMEOUT)
    page.pump(1.0)
    run.shot("offline")
    failed = [(r["url"], r["failure"]) for r in page.requests.values() if r["failure"]]
    assert not failed, f"requests failed offline: {failed}"
    served = [r for r in page.requests.values() if r["status"]]
    assert served and all(r["from_worker"] for r in served), "not every file came from the service worker"
    run.figures["offline"] = f"the game screen and the music came with the server stopped ({len(served)} files)"


def measure_frames(run, seconds=5.0):
    """The program's own time per frame (the main loop's callback) and the browser's frame rate."""
    frame_costs.install(run.page)
    run.page.pump(seconds)
    frames = frame_costs.read(run.page)
    if len(frames["cost"]) < 2:
        return None
    fps = frame_costs.frames_per_second(frames["start"])
    return {
        "frames": len(frames["cost"]),
        "frames_per_second": round(fps, 1) if fps else None,
        "median_ms": round(frame_costs.percentile(frames["cost"], 50), 2),
        "p95_ms": round(frame_costs.percentile(frames["cost"], 95), 2),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the web build's folder, which the test serves")
    parser.add_argument("--out", required=True, help="folder for the screenshots and the browser's log")
    parser.add_argument("--vantor", required=True, help="the native program, which plays the page's replay again")
    args = parser.parse_args()
    if not (os.path.isfile(args.vantor) and os.access(args.vantor, os.X_OK)):
        print(f"browser test: no native program at {args.vantor} to play the page's replay again", file=sys.stderr)
        return 1

    chromium = phone.find_browser("browser test")
    if chromium is None:
        return 1
    os.makedirs(args.out, exist_ok=True)
    failures = []
    with phone.served_page(chromium, args.root, args.out) as (server, page):
        run = Run(page, server, args.out)
        run.native = os.path.abspath(args.vantor)
        steps = [test_first_visit, test_program_starts]
        # The swipe comes first, on the game's first piece, so that the drag and the tap play the
        # next one from the top of the board, however slowly a software-rendered page draws.
        game_steps = [test_game_screen_appears, test_swipe_down_hard_drops,
                      test_drag_moves_one_column_per_44_points, test_tap_rotates, test_replay_plays_the_same_natively,
                      test_settings_survive_a_reload,
                      test_compressed_responses, test_manifest_and_icons, test_quiet_by_default,
                      test_without_indexeddb, test_a_failed_start_says_why, test_landscape_loaded_and_rotated,
                      test_a_new_build_replaces_the_cache, test_offline_after_one_visit]
        passed = 0
        for step in steps + game_steps:
            try:
                if step is game_steps[0] and not game_is_assembled(run):
                    print("the game's own steps are left out: the program is still the widget demo")
                    break
                step(run)
                passed += 1
            except (AssertionError, devtools.DevToolsError) as error:
                failures.append(f"{step.__name__}: {error}")
                run.shot("failed-" + step.__name__)
                # Later steps build on this one.
                break
        skipped = len(steps + game_steps) - passed - len(failures)
        frames = measure_frames(run) if not failures else None
        with open(os.path.join(args.out, "console.log"), "w") as f:
            for kind, text in page.messages:
                f.write(f"{kind}: {text}\n")
        errors = page.errors(skip=run.expected_errors)
        if errors:
            failures.append("the console showed errors:\n    " + "\n    ".join(errors[:20]))
        page.close()

    for name, value in run.figures.items():
        print(f"{name}: {value}")
    with open(os.path.join(args.out, "figures.json"), "w") as f:
        json.dump(run.figures, f, indent=2)
    if frames:
        print(f"frame time: median {frames['median_ms']} ms, 95th percentile {frames['p95_ms']} ms, "
              f"{frames['frames_per_second']} frames per second over {frames['frames']} frames")
        with open(os.path.join(args.out, "frames.json"), "w") as f:
            json.dump(frames, f, indent=2)
    # The console's errors fail the run as a whole, not a step.
    print(f"web: {passed} passed, {len(failures)} failed, {skipped} skipped")
    if failures:
        print("browser test FAILED:\n  " + "\n  ".join(failures), file=sys.stderr)
        print(f"screenshots and the console's log are in {args.out}", file=sys.stderr)
        return 1
    print(f"browser test passed; screenshots in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
