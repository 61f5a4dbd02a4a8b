"""The phone the web build is played on in headless Chromium (the browser test and the web
benchmark): a 360 x 640 portrait viewport at two device pixels per CSS pixel, touch only, the build
served to it, and where the game's design points fall in it."""

import contextlib
import os
import sys

import devtools
import webserver

VIEWPORT_WIDTH = 360
VIEWPORT_HEIGHT = 640
DEVICE_PIXEL_RATIO = 2
# The game's design resolution is 720 x 1280 points, which this viewport shows whole.
POINTS_PER_CSS_PIXEL = 720 / VIEWPORT_WIDTH


def css(x_points, y_points):
    """CSS pixels of the viewport for design points (origin bottom left, y upwards)."""
    return x_points / POINTS_PER_CSS_PIXEL, VIEWPORT_HEIGHT - y_points / POINTS_PER_CSS_PIXEL


def hold(page, width=VIEWPORT_WIDTH, height=VIEWPORT_HEIGHT):
    """The page's viewport, `width` x `height` CSS pixels, held upright or turned as its shape says."""
    landscape = width > height
    page.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
              deviceScaleFactor=DEVICE_PIXEL_RATIO, mobile=True,
              screenOrientation={"type": "landscapePrimary" if landscape else "portraitPrimary",
                                 "angle": 90 if landscape else 0})


def take_in_hand(page):
    """The phone upright, with a touch screen of five fingers."""
    hold(page)
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def flick_down(page, start):
    """A swipe down from `start` (CSS pixels) by 100 points, lifted within one frame of the game, so
    that the game cannot take it for the slow drag that starts a soft drop: a hard drop."""
    end = (start[0], start[1] + 100 / POINTS_PER_CSS_PIXEL)
    page.send_together([page.touch_command("touchStart", [start]), page.touch_command("touchMove", [end]),
                        page.touch_command("touchEnd", [])])


def find_browser(who):
    """The Chromium to drive, or None after saying so on standard error (`who` starts the line)."""
    chromium = devtools.find_chromium()
    if chromium is None:
        print(f"{who}: no chromium on PATH (install Debian's chromium, or set CHROMIUM)", file=sys.stderr)
    return chromium


@contextlib.contextmanager
def served_page(chromium, root, out):
    """(server, page): the build in `root` served on loopback, and the one page of a headless
    `chromium` held as the phone, its console and log heard; both logs go to the folder `out`."""
    with webserver.Server(root, os.path.join(out, "server.log")) as server, \
            devtools.Browser(chromium, os.path.join(out, "chromium.log")) as browser:
        page = browser.page()
        for domain in ("Runtime", "Log", "Page"):
            page.send(domain + ".enable")
        take_in_hand(page)
        yield server, page
