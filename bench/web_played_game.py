"""The web frame of a played game: the web build in headless Chromium, on the browser test's phone
(360 x 640 CSS pixels at two device pixels each, touch only, WebGL on SwiftShader), plays a game by
touches from level 1 and times the program's own cost of every frame (the main loop's callback:
the engine's step, its draw list and the WebGL calls; not the browser's compositing). Run by
scripts/bench-web.sh, which builds and serves the page.

The game is the desktop benchmark's played game: every piece an O (the program's own --pieces,
handed to the page as its arguments), and every 60 frames the falling O is tapped (a turn), swiped
sideways onto the next of the five column pairs and, 40 frames in, flicked down (a hard drop), so
that every five pieces fill two rows and clear them, with their effects. The page says where the
falling piece is through its read-only call vantor_game_state; the touches go through DevTools as
a finger's do.

Prints the frames' p50, p90, p99 and max, the frames per second the browser gave, the part of the
frame spent waiting for the GPU process's answers, the share of frames that drew into an offscreen
target (the board's cache drawn again), draw calls per frame, and one "GOAL |" line with no target:
SwiftShader is not a phone's GPU. Exits 1 when the game was not played (no piece placed, or five
placed and no rows cleared) or the page failed.
"""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import devtools  # noqa: E402
import frame_costs  # noqa: E402
import game_state  # noqa: E402
import phone  # noqa: E402
from game_state import CAN_TOUCH, COLUMN, LEVEL, PIECE_COUNT, PLAYING, SCORE, STATE  # noqa: E402

# Seconds of real time the page may take to reach the game screen (SwiftShader is slow).
START_TIMEOUT = 120
CYCLE_FRAMES = 60
DROP_AT = 40
# A sideways move of more than 44 points moves the piece one column; one move a frame.
STEP_POINTS = 50
# Where the finger plays: on the board, away from the buttons (design points).
FINGER = (360, 700)
# Pieces after the Os (more than the measured frames deal) come from the bag of this seed.
SEED = 1

# The page's own script sets Module; this hands it the program's arguments as it does.
ARGUMENTS = """(() => {
    const args = %s;
    Object.defineProperty(window, 'Module', {configurable: true, enumerable: true, get() { return undefined; },
        set(value) {
            Object.defineProperty(window, 'Module', {value, writable: true, configurable: true, enumerable: true});
            value.arguments = args;
        }});
})()"""


def started(page):
    """Whether the program runs; a start that failed, as the page shows it, stops the benchmark."""
    shown = page.evaluate("(() => { const loading = document.getElementById('loading'); if (!loading) return false; "
                          "return loading.classList.contains('failed') ? document.getElementById('status').textContent"
                          " : typeof Module === 'object' && Module.calledRun === true && "
                          "loading.classList.contains('done'); })()")
    if isinstance(shown, str):
        raise devtools.DevToolsError(f"the page says: {shown}")
    return shown


def touches_of_a_cycle(state):
    """(frame of the cycle, DevTools touch commands) that place the falling O on the next column
    pair, as the desktop benchmark's touches do; none when no piece takes touches."""
    if state[STATE] != PLAYING or not state[CAN_TOUCH] or state[COLUMN] <= 0:
        return []
    moves = 1 + 2 * (state[PIECE_COUNT] % 5) - state[COLUMN]
    finger = phone.css(*FINGER)
    touch = devtools.Page.touch_command
    plan = [(0, [touch("touchStart", [finger])]), (1, [touch("touchEnd", [])])]
    if moves:
        plan.append((3, [touch("touchStart", [finger])]))
        side = STEP_POINTS if moves > 0 else -STEP_POINTS
        for step in range(1, abs(moves) + 1):
            plan.append((3 + step, [touch("touchMove", [phone.css(FINGER[0] + side * step, FINGER[1])])]))
        plan.append((4 + abs(moves), [touch("touchEnd", [])]))
    plan.append((DROP_AT, "flick"))
    return plan


def play(page, frames):
    """Plays from the first frame whose piece takes touches for `frames` frames (fewer when the game
    ends first). Returns (index of the first measured frame, frames measured, the state at the end,
    cycles that placed a piece)."""
    page.wait_for("the game's first piece to take touches", lambda: game_state.read(page)[CAN_TOUCH] == 1,
                  START_TIMEOUT)
    first = frame_costs.count(page)
    next_cycle, plan, cycle_start, placed = 0, [], 0, 0
    while True:
        done = frame_costs.count(page) - first
        if done >= frames:
            break
        if done >= next_cycle:
            state = game_state.read(page)
            if state[STATE] != PLAYING:
                break
            # Cycles start every 60 frames of the page's, however late this loop sees one.
            cycle_start = done - done % CYCLE_FRAMES
            next_cycle = cycle_start + CYCLE_FRAMES
            plan = touches_of_a_cycle(state)
            placed += bool(plan)
        while plan and done - cycle_start >= plan[0][0]:
            _, commands = plan.pop(0)
            if commands == "flick":
                phone.flick_down(page, phone.css(*FINGER))
            else:
                page.send_together(commands)
        page.pump(0.002)
    measured = min(frame_costs.count(page) - first, frames)
    return first, measured, game_state.read(page), placed


def summary(frames, measured, state, placed, fps):
    costs = frames["cost"]
    redrawn = sum(1 for offscreen in frames["offscreen"] if offscreen)
    return {
        "frames": measured,
        "frames_per_second": round(fps, 1) if fps else None,
        "p50_ms": round(frame_costs.percentile(costs, 50), 3),
        "p90_ms": round(frame_costs.percentile(costs, 90), 3),
        "p99_ms": round(frame_costs.percentile(costs, 99), 3),
        "max_ms": round(max(costs), 3),
        "min_ms": round(min(costs), 3),
        "waiting_for_gpu_process_p50_ms": round(frame_costs.percentile(frames["waited"], 50), 3),
        "waiting_for_gpu_process_p99_ms": round(frame_costs.percentile(frames["waited"], 99), 3),
        "cache_redrawn_frames": redrawn,
        "cache_redrawn_pct": round(100 * redrawn / measured, 2),
        "draw_calls_per_frame": round(sum(frames["draws"]) / measured, 1),
        "pieces_placed": placed,
        "pieces_dealt": state[PIECE_COUNT],
        "level_reached": state[LEVEL],
        "score": state[SCORE],
        "game_over": state[STATE] != PLAYING,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the web build's folder, which the benchmark serves")
    parser.add_argument("--out", required=True, help="folder for the figures, the browser's log and a screenshot")
    parser.add_argument("--frames", type=int, default=3600, help="frames to measure (3600)")
    args = parser.parse_args()
    if args.frames < 1:
        print("web bench: --frames must be at least 1", file=sys.stderr)
        return 2
    chromium = phone.find_browser("web bench")
    if chromium is None:
        return 1
    os.makedirs(args.out, exist_ok=True)
    try:
        return measure(chromium, args)
    except devtools.DevToolsError as error:
        print(f"web bench: {error}; the browser's log and the console are in {args.out}", file=sys.stderr)
        return 1


def measure(chromium, args):
    load_before = os.getloadavg()
    with phone.served_page(chromium, args.root, args.out) as (server, page):
        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source=ARGUMENTS % json.dumps(["--pieces", "O" * (args.frames // CYCLE_FRAMES + 10),
                                                 "--seed", str(SEED)]))
        # No ?log=: the player's quiet log, so that no frame pays for info lines.
        page.send("Page.navigate", url=server.url)
        opened = time.monotonic()
        try:
            page.wait_for("the program to start", lambda: started(page), START_TIMEOUT)
            if not game_state.available(page):
                raise devtools.DevToolsError("the page has no vantor_game_state call (a build older than this "
                                             "benchmark? run scripts/build-web.sh)")
            frame_costs.install(page)
            first, measured, state, placed = play(page, args.frames)
            frames = frame_costs.read(page, first, first + measured)
            page.screenshot(os.path.join(args.out, "end.png"))
        finally:
            with open(os.path.join(args.out, "console.log"), "w") as f:
                for kind, text in page.messages:
                    f.write(f"{kind}: {text}\n")
        errors = page.errors()
        page.close()
    if errors:
        print("web bench: the console showed errors:\n    " + "\n    ".join(errors[:20]), file=sys.stderr)
        return 1
    if measured < 2:
        print(f"web bench: only {measured} frames were measured", file=sys.stderr)
        return 1
    # Five Os placed fill two rows.
    if placed == 0 or (placed >= 5 and state[SCORE] <= 0):
        print(f"web bench: the touches cleared no rows ({placed} pieces placed, {state[PIECE_COUNT]} dealt): "
              "the game was not played as the benchmark plays it", file=sys.stderr)
        return 1
    figures = summary(frames, measured, state, placed, frame_costs.frames_per_second(frames["start"]))
    figures["seconds"] = round(time.monotonic() - opened, 1)
    figures["load_before"] = [round(x, 2) for x in load_before]
    figures["load_after"] = [round(x, 2) for x in os.getloadavg()]
    with open(os.path.join(args.out, "figures.json"), "w") as f:
        json.dump(figures, f, indent=2)
    with open(os.path.join(args.out, "frame-costs.json"), "w") as f:
        json.dump(frames, f)
    ended = f", the game over after {measured} frames" if figures["game_over"] else ""
    print(f"web played game from level 1: {measured} frames at {figures['frames_per_second']} frames per second"
          f"{ended}; {placed} pieces placed, level {state[LEVEL]}, score {state[SCORE]}; in WebGL calls that wait "
          f"for the GPU process: p50 {figures['waiting_for_gpu_process_p50_ms']:.3f} ms, "
          f"p99 {figures['waiting_for_gpu_process_p99_ms']:.3f}")
    load = " ".join(f"{x:.2f}" for x in figures["load_after"])
    print(f"GOAL | web frame of a played game from level 1 (headless Chromium, 360 x 640 at DPR 2, SwiftShader; "
          f"the main loop's callback) | p50 {figures['p50_ms']:.3f} ms, p90 {figures['p90_ms']:.3f}, "
          f"p99 {figures['p99_ms']:.3f}, max {figures['max_ms']:.3f}; {measured} frames{ended}; cache redrawn in "
          f"{figures['cache_redrawn_frames']} ({figures['cache_redrawn_pct']:.1f} %); "
          f"{figures['draw_calls_per_frame']} draw calls | p99 {figures['p99_ms'] / figures['p50_ms']:.2f}x p50 | "
          f"no target | load {load}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
