#!/usr/bin/env python3
"""Packs the effect pictures drawn by make-armatures into atlas pages and writes the four effect
skeletons (JSON skeleton and text atlas) and the studio logo's armature files.

Usage: skeletons.py REGIONS_DIR   (one sub-folder of PNG pictures per effect; RES_DIR as in lib.sh)

Lengths are design points with y upwards in the skeletons and y downwards in the logo armature,
as each format has it; times are seconds in the skeletons and frames at 24 a second in the armature.
Standard library only; ImageMagick composes the pages.
"""

import os
import subprocess
import sys

# The helper module is imported from the source tree; leave no compiled copy beside it.
sys.dont_write_bytecode = True
from assetfiles import ASSETS_DIR, RES_DIR, write_json, write_text

# Space around every packed picture, so that filtering never bleeds a neighbour in.
PADDING = 2


def picture_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = out.stdout.split()
    return int(width), int(height)


def next_power_of_two(n):
    size = 64
    while size < n:
        size *= 2
    return size


def shelf_pack(names, sizes, page_width):
    """Rows of pictures, tallest first (by name among equals), on a page `page_width` wide: the
    page size and {name: (x, y, width, height)} with y from the page's top."""
    placed, x, y, shelf = {}, PADDING, PADDING, 0
    for name in sorted(names, key=lambda n: (-sizes[n][1], n)):
        w, h = sizes[name]
        if x + w + PADDING > page_width:
            x, y, shelf = PADDING, y + shelf + PADDING, 0
        placed[name] = (x, y, w, h)
        x += w + PADDING
        shelf = max(shelf, h)
    # Pages are as high as their rows need (in steps of 4): the renderer takes any size.
    return (page_width, (y + shelf + PADDING + 3) // 4 * 4), placed


def pack(folder):
    """Packs every picture of `folder` onto the smallest page of a power-of-two width (the squarer of equals)."""
    names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".png"))
    sizes = {name: picture_size(os.path.join(folder, name + ".png")) for name in names}
    narrowest = next_power_of_two(max(w for w, _ in sizes.values()) + 2 * PADDING)
    layouts = [shelf_pack(names, sizes, narrowest * 2**i) for i in range(4)]
    return min(layouts, key=lambda layout: (layout[0][0] * layout[0][1], max(layout[0])))


def save_page(folder, size, placed, out):
    """Composes the page with lib.sh's save_png, so it gets the same deterministic PNG output."""
    args = ["-size", "%dx%d" % size, "xc:none"]
    for name, (x, y, _, _) in placed.items():
        args += [os.path.join(folder, name + ".png"), "-geometry", "+%d+%d" % (x, y), "-compose", "Over",
                 "-composite"]
    script = 'source "$1/lib.sh"; shift; save_png "$@"'
    subprocess.run(["bash", "-c", script, "save", ASSETS_DIR] + args + [out], check=True,
                   env=dict(os.environ, RES_DIR=RES_DIR))


def atlas_text(page, size, placed):
    lines = [page, "size: %d,%d" % size, "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name in sorted(placed):
        x, y, w, h = placed[name]
        lines += [name, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def build_atlas(regions_dir, folder, base):
    """Packs the pictures of REGIONS_DIR/FOLDER into armature/FOLDER/BASE.png with its BASE.atlas;
    returns the regions' sizes by name."""
    source = os.path.join(regions_dir, folder)
    size, placed = pack(source)
    save_page(source, size, placed, "armature/%s/%s.png" % (folder, base))
    write_text("armature/%s/%s.atlas" % (folder, base), atlas_text(base + ".png", size, placed))
    return {name: (w, h) for name, (_, _, w, h) in placed.items()}


# --- Skeleton helpers -----------------------------------------------------------------------

def r3(value):
    """Three decimals are finer than any pixel; rounding keeps the files short and stable."""
    value = round(value, 3)
    return int(value) if value == int(value) else value


def colour(alpha):
    """White at `alpha` (0..1): the slots fade without changing the pictures' own colours."""
    return "ffffff%02x" % round(alpha * 255)


def keys(pairs, make):
    """Timeline keys from (time, value) pairs; the values blend linearly from key to key."""
    return [dict(time=r3(t), **make(v)) for t, v in pairs]


def translate(pairs):
    return keys(pairs, lambda v: {"x": r3(v[0]), "y": r3(v[1])})


def scale(pairs):
    return keys(pairs, lambda v: {"x": r3(v[0]), "y": r3(v[1])} if isinstance(v, tuple) else {"x": r3(v), "y": r3(v)})


def rotate(pairs):
    return keys(pairs, lambda v: {"angle": r3(v)})


def fade(pairs):
    return keys(pairs, lambda a: {"color": colour(a)})


def bone(name, parent="root", **setup):
    entry = {"name": name}
    if name != "root":
        entry["parent"] = parent
    entry.update({k: r3(v) for k, v in setup.items()})
    return entry


def slot(name, bone_name, attachment, alpha=1.0, additive=False):
    entry = {"name": name, "bone": bone_name, "attachment": attachment, "color": colour(alpha)}
    if additive:
        entry["blend"] = "additive"
    return entry


def attach(region, sizes, width=None, height=None, **place):
    """A region attachment, drawn `width` x `height` points (the picture's own size by default)."""
    w, h = sizes[region]
    entry = {"name": region}
    entry.update({k: r3(v) for k, v in place.items()})
    entry["width"] = r3(width if width is not None else w)
    entry["height"] = r3(height if height is not None else h)
    return entry


def skeleton(width, height, bones, slots, skins, animations):
    return {"skeleton": {"width": width, "height": height}, "bones": bones, "slots": slots, "skins": skins,
            "animations": animations}


# --- The four effects ------------------------------------------------------------------------

# A board row: 10 cells on the 44-point pitch.
ROW_WIDTH = 440
ROW_HEIGHT = 44


def row_clear(sizes):
    """Row clear, 0.4 s, centred on the row: the glow flares out from the middle and thins away
    while a spark runs from the left end to the right end."""
    half = ROW_WIDTH / 2
    return skeleton(
        ROW_WIDTH + 40, 80,
        [bone("root"), bone("line"), bone("spark", x=-half)],
        [slot("glow", "line", "glow", alpha=0, additive=True), slot("core", "line", "core", alpha=0, additive=True),
         slot("spark", "spark", "spark", alpha=0, additive=True)],
        [{"name": "default", "attachments": {
            "glow": {"glow": attach("glow", sizes, ROW_WIDTH + 40, ROW_HEIGHT * 2)},
            "core": {"core": attach("core", sizes, ROW_WIDTH, 10)},
            "spark": {"spark": attach("spark", sizes, 150, 56, x=-44)},
        }}],
        {"anhang": {
            "bones": {
                "line": {"scale": scale([(0, (0.15, 1.1)), (0.1, (1.04, 1.15)), (0.22, (1, 0.8)), (0.4, (1, 0.25))])},
                "spark": {"translate": translate([(0, (0, 0)), (0.3, (ROW_WIDTH, 0))])},
            },
            "slots": {
                "glow": {"color": fade([(0, 0.6), (0.06, 1), (0.2, 0.9), (0.4, 0)])},
                "core": {"color": fade([(0, 1), (0.26, 1), (0.38, 0)])},
                "spark": {"color": fade([(0, 0), (0.04, 1), (0.24, 1), (0.3, 0)])},
            },
        }})


# Centre-to-centre distance of the two digits of a count.
DIGIT_STEP = 82


def combo(sizes):
    """Combo, 0.8 s, at the centre of the board: the count pops in over the word, holds, then
    drifts up and fades. One skin per count from "1" to "99" dresses the two digit slots (a
    single digit sits in the middle, with the tens slot empty); what every count shares is in the
    skin "default", which the player falls back to."""
    skins = [{"name": "default", "attachments": {"burst": {"burst": attach("burst", sizes, 240, 240, y=20)},
                                                 "word": {"word": attach("word", sizes)}}}]
    for count in range(1, 100):
        digits = str(count)
        if len(digits) == 1:
            dressed = {"ones": {"digit": attach("n" + digits, sizes)}}
        else:
            dressed = {"tens": {"digit": attach("n" + digits[0], sizes, x=-DIGIT_STEP / 2)},
                       "ones": {"digit": attach("n" + digits[1], sizes, x=DIGIT_STEP / 2)}}
        skins.append({"name": digits, "attachments": dressed})
    shown = [(0, 0), (0.08, 1), (0.55, 1), (0.8, 0)]
    return skeleton(
        320, 260,
        [bone("root"), bone("burst"), bone("pop"), bone("count", "pop", y=24), bone("word", "pop", y=-66)],
        [slot("burst", "burst", "burst", alpha=0, additive=True), slot("tens", "count", "digit", alpha=0),
         slot("ones", "count", "digit", alpha=0), slot("word", "word", "word", alpha=0)],
        skins,
        {"animation": {
            "bones": {
                "pop": {"scale": scale([(0, 0.3), (0.12, 1.22), (0.22, 1), (0.55, 1), (0.8, 1.08)]),
                        "translate": translate([(0, (0, 0)), (0.55, (0, 8)), (0.8, (0, 48))])},
                "word": {"translate": translate([(0, (46, 0)), (0.18, (0, 0))])},
                "burst": {"scale": scale([(0, 0.35), (0.4, 1.7)])},
            },
            "slots": {
                "burst": {"color": fade([(0, 0.9), (0.4, 0)])},
                "tens": {"color": fade(shown)}, "ones": {"color": fade(shown)}, "word": {"color": fade(shown)},
            },
        }})


# Where the four sparkles of the cleared board fly to, from the centre.
SPARKLES = [(-250, 70, 0.9), (240, 80, 1.1), (-200, -76, 0.7), (215, -70, 0.8)]


def perfect(sizes):
    """Cleared board, 1.2 s, at the centre of the board: a band opens across the screen, PERFECT
    slams down onto it under a ring of light, sparkles fly out, and everything fades."""
    bones = [bone("root"), bone("band"), bone("ring"), bone("title", y=10), bone("sub", y=-48)]
    slots = [slot("band", "band", "band", alpha=0), slot("ring", "ring", "ring", alpha=0, additive=True),
             slot("title", "title", "title", alpha=0), slot("sub", "sub", "sub", alpha=0)]
    attachments = {"band": {"band": attach("band", sizes, 720, 170)},
                   "ring": {"ring": attach("ring", sizes)},
                   "title": {"title": attach("title", sizes)},
                   "sub": {"sub": attach("sub", sizes)}}
    bone_keys = {
        "band": {"scale": scale([(0, (0, 1)), (0.18, (1, 1)), (1.0, (1, 1)), (1.2, (1, 0.1))])},
        "ring": {"scale": scale([(0.12, 0.3), (0.6, 2.6)])},
        "title": {"scale": scale([(0, 2.4), (0.2, 0.94), (0.3, 1), (1.0, 1), (1.2, 1.12)])},
        "sub": {"translate": translate([(0, (0, -20)), (0.35, (0, -20)), (0.5, (0, 0))])},
    }
    slot_keys = {
        "band": {"color": fade([(0, 0), (0.1, 1), (1.0, 1), (1.2, 0)])},
        "ring": {"color": fade([(0, 0), (0.12, 1), (0.6, 0)])},
        "title": {"color": fade([(0, 0), (0.14, 1), (1.0, 1), (1.2, 0)])},
        "sub": {"color": fade([(0, 0), (0.35, 0), (0.5, 1), (1.0, 1), (1.2, 0)])},
    }
    for i, (x, y, size) in enumerate(SPARKLES):
        name = "star%d" % (i + 1)
        bones.append(bone(name))
        slots.append(slot(name, name, "star", alpha=0, additive=True))
        attachments[name] = {"star": attach("star", sizes)}
        bone_keys[name] = {"translate": translate([(0.16, (0, 0)), (0.9, (x, y))]),
                           "rotate": rotate([(0.16, 0), (0.9, 200 if x > 0 else -200)]),
                           "scale": scale([(0.16, 0.4), (0.5, size), (0.9, size * 0.6)])}
        slot_keys[name] = {"color": fade([(0, 0), (0.16, 0), (0.24, 1), (0.65, 1), (0.9, 0)])}
    return skeleton(720, 220, bones, slots, [{"name": "default", "attachments": attachments}],
                    {"animation": {"bones": bone_keys, "slots": slot_keys}})


# A cell picture is 42 points: the effect sits on the middle of the cell's top edge.
CELL = 42


def hard_drop(sizes):
    """Hard drop, 0.3 s, on every cell of the dropped piece, tinted with its colour: a trail of
    light above the cell sinks into it while the cell flashes."""
    return skeleton(
        60, 180,
        [bone("root"), bone("trail"), bone("flash", y=-CELL / 2)],
        [slot("trail", "trail", "trail", alpha=0.9, additive=True),
         slot("flash", "flash", "flash", additive=True)],
        [{"name": "default", "attachments": {
            "trail": {"trail": attach("trail", sizes, 38, 150, y=75)},
            "flash": {"flash": attach("flash", sizes, 62, 62)},
        }}],
        {"animation": {
            "bones": {
                "trail": {"scale": scale([(0, (1, 1)), (0.3, (0.6, 0.05))])},
                "flash": {"scale": scale([(0, 0.8), (0.2, 1.3)])},
            },
            "slots": {
                "trail": {"color": fade([(0, 0.9), (0.3, 0)])},
                "flash": {"color": fade([(0, 1), (0.2, 0)])},
            },
        }})


# --- The studio logo armature ----------------------------------------------------------------

LOGO_RATE = 24
# The three pictures of Logo33_tex.png (made by make-pictures), x, y from the top left, w, h.
LOGO_REGIONS = [("emblem", 0, 0, 256, 256), ("wordmark", 0, 256, 512, 160), ("studio", 0, 416, 512, 96)]
# Where each picture's centre sits, y downwards from the logo's centre, so the group is centred.
LOGO_PLACES = {"emblem": -95, "wordmark": 95, "studio": 185}


def frames(pairs, make):
    """Armature frames from (frame, value) keys: each lasts until the next key and blends into it."""
    out = []
    for i, (frame, value) in enumerate(pairs):
        duration = pairs[i + 1][0] - frame if i + 1 < len(pairs) else 0
        entry = {"duration": duration}
        if i + 1 < len(pairs):
            entry["tweenEasing"] = 0
        entry.update(make(value))
        out.append(entry)
    return out


def alpha_frames(pairs):
    return frames(pairs, lambda a: {"value": {"aM": r3(a * 100)}})


def logo_armature():
    """Animation "1", 2 s: the emblem fades in growing to its size, the name rises in under it,
    then STUDIO; all hold and fade out together."""
    bones = [{"name": "root"}] + [{"name": n, "parent": "root", "transform": {"y": LOGO_PLACES[n]}}
                                  for n, *_ in LOGO_REGIONS]
    slots = [{"name": n, "parent": n, "color": {"aM": 0}} for n, *_ in LOGO_REGIONS]
    skin = [{"name": "", "slot": [{"name": n, "display": [{"name": n}]} for n, *_ in LOGO_REGIONS]}]
    end = 2 * LOGO_RATE
    animation = {
        "duration": end, "playTimes": 1, "name": "1",
        "bone": [
            {"name": "emblem", "scaleFrame": frames([(0, 0.6), (12, 1.0), (36, 1.0), (end, 1.06)],
                                                    lambda s: {"x": s, "y": s})},
            {"name": "wordmark", "translateFrame": frames([(0, 28), (6, 28), (18, 0), (end, 0)],
                                                          lambda y: {"x": 0, "y": y})},
        ],
        "slot": [
            {"name": "emblem", "colorFrame": alpha_frames([(0, 0), (10, 1), (38, 1), (end, 0)])},
            {"name": "wordmark", "colorFrame": alpha_frames([(0, 0), (6, 0), (18, 1), (40, 1), (end, 0)])},
            {"name": "studio", "colorFrame": alpha_frames([(0, 0), (14, 0), (24, 1), (40, 1), (end, 0)])},
        ],
    }
    armature = {"type": "Armature", "frameRate": LOGO_RATE, "name": "LogoStudio",
                "aabb": {"x": -256, "y": -223, "width": 512, "height": 456},
                "bone": bones, "slot": slots, "skin": skin, "animation": [animation],
                "defaultActions": [{"gotoAndPlay": "1"}]}
    return {"frameRate": LOGO_RATE, "name": "Logo33", "armature": [armature]}


def logo_atlas():
    return {"name": "Logo33", "imagePath": "Logo33_tex.png", "width": 512, "height": 512,
            "SubTexture": [{"name": n, "x": x, "y": y, "width": w, "height": h} for n, x, y, w, h in LOGO_REGIONS]}


def main():
    regions_dir = sys.argv[1]
    effects = [("RemoveLine", "anhang", row_clear), ("Combo", "zp_ident", combo),
               ("Perfect", "skeleton", perfect), ("Roigach", "skeleton", hard_drop)]
    for folder, base, build in effects:
        sizes = build_atlas(regions_dir, folder, base)
        write_json("armature/%s/%s.json" % (folder, base), build(sizes))
    write_json("armature/LogoStudio/Logo33_ske.json", logo_armature())
    write_json("armature/LogoStudio/Logo33_tex.json", logo_atlas())


if __name__ == "__main__":
    main()
