#!/usr/bin/env python3
"""Checks every quoted #include of the production sources against the floors of the house.

Each file belongs to one floor (FLOORS, by path); ALLOWED says which floors a floor may include.
Besides that table, in the game (Classes/ and app/) no two folders may include each other,
directly or round a longer circle.
Every finding is printed as "file:line: rule broken" and the exit status is 1 when there is any.

    include_rules.py [ROOT]      # ROOT: the repository (by default, two folders up from here)
"""

import os
import re
import sys

# Where production code lives; tests, benchmarks, fuzz targets and tools are not checked.
SOURCE_FOLDERS = ("Classes", "Stage", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".in")

# Where circles are looked for: the game's own code. (Inside the engine layer its services know
# each other, as the engine's frame loop and its scene tree do.)
CIRCLE_FOLDERS = ("Classes/", "app/")

# Folders quoted includes are resolved from, after the including file's own folder.
INCLUDE_ROOTS = ("", "Classes")

# The part of the engine layer with no scene, drawing, input or sound (the stage_base library).
STAGE_BASE_FOLDERS = ("Stage/base/", "Stage/math/", "Stage/io/")
STAGE_BASE_CORE = ("Clock", "MainThread", "MainThreadQueue", "Random", "RandomDevice", "SteadyClock")

# Path prefix -> floor, most specific first.
FLOORS = (
    ("Stage/backend/", "stage_backend"),
    ("Stage/", "stage"),
    ("Classes/Framework/", "framework"),
    ("Classes/Model/", "model"),
    ("Classes/Engine/", "engine"),
    ("Classes/Game/", "game"),
    ("Classes/Shell/", "shell"),
    ("app/", "app"),
)

# The one table: which floors each floor may include (its own always). Bottom up.
ALLOWED = {
    "stage_base": set(),
    "stage": {"stage_base"},
    "stage_backend": {"stage", "stage_base"},
    "framework": {"stage_base"},
    "model": {"framework", "stage_base"},
    "engine": {"model", "framework", "stage", "stage_base"},
    "game": {"engine", "model", "framework", "stage", "stage_base"},
    "shell": {"game", "engine", "model", "framework", "stage", "stage_base"},
    "app": {"shell", "game", "engine", "model", "framework", "stage_backend", "stage", "stage_base"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def floor_of(path):
    """The floor of a repository-relative path, or None outside the production sources."""
    if path.startswith(STAGE_BASE_FOLDERS):
        return "stage_base"
    if path.startswith("Stage/core/"):
        stem = os.path.splitext(os.path.basename(path))[0]
        if stem in STAGE_BASE_CORE:
            return "stage_base"
    for prefix, floor in FLOORS:
        if path.startswith(prefix):
            return floor
    return None


def source_files(root):
    for folder in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def resolve(root, including, spelled):
    """The repository-relative file an include names, or None when no folder holds it."""
    candidates = [os.path.join(os.path.dirname(including), spelled)]
    candidates += [os.path.join(folder, spelled) for folder in INCLUDE_ROOTS]
    for candidate in candidates:
        path = os.path.normpath(candidate).replace(os.sep, "/")
        if not path.startswith("../") and os.path.isfile(os.path.join(root, path)):
            return path
    return None


def includes_of(root):
    """(file, line, spelled, resolved) for every quoted include of the production sources."""
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = INCLUDE.match(text)
                if match:
                    yield path, number, match.group(1), resolve(root, path, match.group(1))


def circles(edges):
    """The strongly connected groups of more than one node of a graph {node: {node: where}}."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, {})):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def check(root):
    """Every finding, as "file:line: rule broken", in file order."""
    findings = []
    folder_edges = {}
    for path, line, spelled, target in includes_of(root):
        where = f"{path}:{line}"
        if target is None:
            findings.append(f'{where}: "{spelled}" names no file of the repository')
            continue
        source_floor, target_floor = floor_of(path), floor_of(target)
        if source_floor is None:
            findings.append(f"{where}: {path} lies in no floor; give its folder a row in FLOORS")
            continue
        if target_floor is None:
            findings.append(f'{where}: "{spelled}" is not production code ({source_floor} may not include it)')
            continue
        if target_floor != source_floor and target_floor not in ALLOWED[source_floor]:
            findings.append(f'{where}: "{spelled}": {source_floor} may not include {target_floor}')
        if not (path.startswith(CIRCLE_FOLDERS) and target.startswith(CIRCLE_FOLDERS)):
            continue
        source_folder, target_folder = os.path.dirname(path), os.path.dirname(target)
        if source_folder != target_folder:
            folder_edges.setdefault(source_folder, {}).setdefault(target_folder, where)
    for group in circles(folder_edges):
        members = set(group)
        for folder in group:
            for other, where in sorted(folder_edges[folder].items()):
                if other in members:
                    findings.append(f"{where}: {folder} -> {other} closes a circle of folders: {', '.join(group)}")
    return findings


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    findings = check(os.path.abspath(root))
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} include(s) break the floors' rules")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
