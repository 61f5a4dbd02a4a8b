"""Shared helpers of the Python asset scripts: where Resources/ is and how files are written.
Standard library only."""

import json
import os

ASSETS_DIR = os.path.dirname(os.path.abspath(__file__))
# As in lib.sh: RES_DIR=/some/folder writes there instead of Resources/.
RES_DIR = os.environ.get("RES_DIR", os.path.join(ASSETS_DIR, "..", "..", "Resources"))


def dump(value, depth=0):
    """JSON with one key per line and short lists of plain values on one line, numbers without a
    needless ".0", so the files read (and diff) well."""
    pad = "  " * (depth + 1)
    if isinstance(value, dict):
        items = ",\n".join(pad + json.dumps(k) + ": " + dump(v, depth + 1) for k, v in value.items())
        return "{\n" + items + "\n" + "  " * depth + "}" if items else "{}"
    if isinstance(value, list) and any(isinstance(v, (dict, list)) for v in value):
        return "[\n" + ",\n".join(pad + dump(v, depth + 1) for v in value) + "\n" + "  " * depth + "]"
    if isinstance(value, list):
        return "[" + ", ".join(dump(v, depth) for v in value) + "]"
    if isinstance(value, float) and value == int(value):
        return str(int(value))
    if isinstance(value, float):
        return repr(round(value, 4))
    return json.dumps(value, ensure_ascii=False)


def write_text(out, text):
    """Writes `text` (UTF-8) to OUT below Resources/, through a temporary file beside it."""
    path = os.path.join(RES_DIR, out)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def write_json(out, document):
    write_text(out, dump(document) + "\n")
