"""Plays the web build in headless Chromium as a phone would: a 360 x 640 portrait viewport at two
device pixels per CSS pixel, touch only. Run by scripts/test-web.sh, which serves build/web/.

Steps, each with a screenshot in --out: the page loads with its loading bar; the logo and loading
screens pass and the game screen appears; a drag moves the falling piece one column per 44 design
points; a tap rotates it; a swipe down drops it; the settings popup turns the music off and the
choice is still there after a reload. The browser's console must show no error throughout.

What the game does is read from its own log lines (the console) and its pictures (screenshots):
the same program a player gets, with nothing added for the test.
"""

import argparse
import base64
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

VIEWPORT_WIDTH = 360
VIEWPORT_HEIGHT = 640
# The game's design resolution is 720 x 1280 points, which this viewport shows whole.
POINTS_PER_CSS_PIXEL = 720 / VIEWPORT_WIDTH
# The drag that moves the piece by one column.
COLUMN_POINTS = 44

# The model's actions, as the game numbers them (Model/GameIds.h).
MOVE_RIGHT = 1
HARD_DROP = 6
ROTATE = 7

# How long the game may take to reach a state, in seconds of real time (SwiftShader is slow).
START_TIMEOUT = 90
STEP_TIMEOUT = 20


def css(x_points, y_points):
    """CSS pixels of the viewport for design points (origin bottom left, y upwards)."""
    return x_points / POINTS_PER_CSS_PIXEL, VIEWPORT_HEIGHT - y_points / POINTS_PER_CSS_PIXEL


class Run:
    def __init__(self, page, url, out):
        self.page = page
        self.url = url
        self.out = out
        self.shots = 0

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

    def open(self):
        page = self.page
        page.send("Page.navigate", url=self.url)
        page.wait_for("the page's script", lambda: page.evaluate("typeof Module === 'object'"), STEP_TIMEOUT)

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


def lit_fraction(run, png_path):
    """The share of a screenshot's pixels that are not (nearly) black, counted by the page itself
    (Python's standard library decodes no PNG)."""
    with open(png_path, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    return run.page.evaluate(f"""(async () => {{
        const blob = await (await fetch('data:image/png;base64,{data}')).blob();
        const picture = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(picture.width, picture.height);
        const context = canvas.getContext('2d');
        context.drawImage(picture, 0, 0);
        const pixels = context.getImageData(0, 0, picture.width, picture.height).data;
        let lit = 0;
        for (let i = 0; i < pixels.length; i += 4) {{
            if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) lit++;
        }}
        return lit / (pixels.length / 4);
    }})()""")


def test_loading_bar(run):
    print("the page shows a loading bar that fills while the game's data downloads")
    # A phone's connection, slow enough to see the bar move: about 1.5 MB/s.
    run.page.send("Network.enable")
    run.page.send("Network.emulateNetworkConditions", offline=False, latency=40,
                  downloadThroughput=1_500_000, uploadThroughput=500_000)
    run.open()
    widths = []
    shot_taken = False
    deadline = time.monotonic() + START_TIMEOUT
    while not run.started():
        if time.monotonic() > deadline:
            raise devtools.DevToolsError(f"the program did not start within {START_TIMEOUT} s")
        width = run.page.evaluate("parseFloat(document.getElementById('fill').style.width) || 0")
        widths.append(width)
        if 0 < width < 100 and not shot_taken:
            run.shot("loading-bar")
            shot_taken = True
        run.page.pump(0.1)
    run.page.send("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
    partial = [w for w in widths if 0 < w < 100]
    assert partial, f"the loading bar never showed a part of the download (widths seen: {sorted(set(widths))})"
    assert partial == sorted(partial), f"the loading bar went backwards: {partial}"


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
    run.drag(start, (start[0] + distance, start[1]), steps=points // 4)
    run.page.pump(0.3)
    moved = actions_done(run, MOVE_RIGHT, since)
    run.shot("after-drag")
    assert moved == 3, f"a drag of {points} points moved the piece {moved} columns, not 3"


def test_tap_rotates(run):
    print("a tap rotates the falling piece")
    since = run.mark()
    run.tap(board_point())
    run.wait_logged("the rotation", rf"do action {ROTATE} success\b", since)
    run.page.pump(0.3)
    run.shot("after-tap")


def test_swipe_down_hard_drops(run):
    print("a swipe down drops the piece to the bottom")
    start = board_point()
    since = run.mark()
    # A flick: down by 100 points and off the screen within one frame of the game, so that the
    # game cannot take it for the slow drag that starts a soft drop.
    end = (start[0], start[1] + 100 / POINTS_PER_CSS_PIXEL)
    run.page.send_together([run.page.touch_command("touchStart", [start]),
                            run.page.touch_command("touchMove", [end]),
                            run.page.touch_command("touchEnd", [])])
    run.wait_logged("the hard drop", rf"do action {HARD_DROP} success\b", since)
    run.wait_logged("the next piece", r"processNextBrick \d+", since)
    run.page.pump(0.5)
    run.shot("after-swipe")


SETTING_BUTTON = css(0.922778 * 720, 0.921875 * 1280)
# The popup (560 x 500 points) is centred; its buttons sit at points counted from its corner.
POPUP_CORNER = (360 - 280, 640 - 250)
MUSIC_BUTTON = css(POPUP_CORNER[0] + 280, POPUP_CORNER[1] + 300)
CLOSE_BUTTON = css(POPUP_CORNER[0] + 505, POPUP_CORNER[1] + 445)
STORE = "/libsdl/vantor/vantor/store.json"


def stored_music(run):
    """The music switch as the game last saved it into the browser's storage (its settings record
    is a JSON text under one key of the store's file), or None when nothing is saved."""
    text = run.page.evaluate(
        f"(() => {{ try {{ return FS.readFile('{STORE}', {{encoding: 'utf8'}}); }} catch (e) {{ return null; }} }})()")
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


def measure_frames(run, seconds=5.0):
    """The program's own time per frame (the main loop's callback) and the browser's frame rate."""
    run.page.evaluate("""(() => {
        window.vantorFrames = [];
        const runIter = Browser.mainLoop.runIter;
        Browser.mainLoop.runIter = function (func) {
            const start = performance.now();
            runIter.call(this, func);
            window.vantorFrames.push([start, performance.now() - start]);
        };
    })()""")
    run.page.pump(seconds)
    frames = run.page.evaluate("window.vantorFrames")
    if len(frames) < 2:
        return None
    costs = sorted(cost for _, cost in frames)
    span = (frames[-1][0] - frames[0][0]) / 1000
    return {
        "frames": len(frames),
        "frames_per_second": round((len(frames) - 1) / span, 1) if span > 0 else None,
        "median_ms": round(costs[len(costs) // 2], 2),
        "p95_ms": round(costs[int(len(costs) * 0.95)], 2),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--url", required=True, help="where the web build is served")
    parser.add_argument("--out", required=True, help="folder for the screenshots and the browser's log")
    args = parser.parse_args()

    chromium = devtools.find_chromium()
    if chromium is None:
        print("browser test: no chromium on PATH (install Debian's chromium, or set CHROMIUM)", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    failures = []
    with devtools.Browser(chromium, os.path.join(args.out, "chromium.log")) as browser:
        page = browser.page()
        for domain in ("Runtime", "Log", "Page"):
            page.send(domain + ".enable")
        page.send("Emulation.setDeviceMetricsOverride", width=VIEWPORT_WIDTH, height=VIEWPORT_HEIGHT,
                  deviceScaleFactor=2, mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
        page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        run = Run(page, args.url, args.out)
        steps = [test_loading_bar, test_program_starts]
        # The swipe comes first, on the game's first piece, so that the drag and the tap play the
        # next one from the top of the board, however slowly a software-rendered page draws.
        game_steps = [test_game_screen_appears, test_swipe_down_hard_drops,
                      test_drag_moves_one_column_per_44_points, test_tap_rotates, test_settings_survive_a_reload]
        for step in steps + game_steps:
            try:
                if step is game_steps[0] and not game_is_assembled(run):
                    print("the game's own steps are left out: the program is still the widget demo")
                    break
                step(run)
            except (AssertionError, devtools.DevToolsError) as error:
                failures.append(f"{step.__name__}: {error}")
                run.shot("failed-" + step.__name__)
                # Later steps build on this one.
                break
        frames = measure_frames(run) if not failures else None
        with open(os.path.join(args.out, "console.log"), "w") as f:
            for kind, text in page.messages:
                f.write(f"{kind}: {text}\n")
        errors = page.errors()
        if errors:
            failures.append("the console showed errors:\n    " + "\n    ".join(errors[:20]))
        page.close()

    if frames:
        print(f"frame time: median {frames['median_ms']} ms, 95th percentile {frames['p95_ms']} ms, "
              f"{frames['frames_per_second']} frames per second over {frames['frames']} frames")
        with open(os.path.join(args.out, "frames.json"), "w") as f:
            json.dump(frames, f, indent=2)
    if failures:
        print("browser test FAILED:\n  " + "\n  ".join(failures), file=sys.stderr)
        print(f"screenshots and the console's log are in {args.out}", file=sys.stderr)
        return 1
    print(f"browser test passed; screenshots in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
