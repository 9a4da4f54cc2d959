#!/usr/bin/env python3
"""Draws the floors of the house from its #include lines: floors.py [source root].

Prints, for the program sources (tests, fuzz targets and benchmarks left out):
  - each room (a folder of the engine, a subsystem, the list, a front end) on its floor;
  - the arrows that run back up: includes from a room to a room on a higher floor, counted;
  - the largest circle of rooms that include each other, and the largest circle of files that
    do, a file and its header taken as one unit (x.h with x.cpp: a.cpp including b.h and b.cpp
    including a.h is a circle), with its size and the rooms it spans.
Reads nothing but the sources; anyone can run it on any checkout to compare two states.
"""
import os
import re
import sys
from collections import Counter, defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
TOPS = ("engine", "stats", "lumo", "graphics", "net", "dialogs", "subsystems", "console", "gui", "cocoa", "carbon",
        "tools")

# Floors from the ground up; a room not named here takes its top folder's floor.
FLOORS = [
    ("ground: engine/base", ["engine/base"]),
    ("numerics", ["engine/numerics"]),
    ("the engine", ["engine"]),
    ("subsystems", ["stats", "lumo", "graphics", "net", "dialogs"]),
    ("the list and the shared front-end layers", ["subsystems", "console", "gui"]),
    ("the windowed programs and tools", ["cocoa", "carbon", "dialogs/cocoa", "tools"]),
]


def room(path):
    parts = path.split("/")
    if parts[0] in ("engine", "stats", "lumo", "graphics") and len(parts) > 2:
        return "/".join(parts[:2])
    if parts[0] == "dialogs" and len(parts) > 2 and parts[1] in ("cocoa", "controls"):
        return "/".join(parts[:2])
    return parts[0]


def floor(rm):
    best, level = -1, None
    for i, (_, prefixes) in enumerate(FLOORS):
        for p in prefixes:
            if (rm == p or rm.startswith(p + "/")) and len(p) > best:
                best, level = len(p), i
    return level


def is_program_source(rel):
    name = os.path.basename(rel)
    return rel.endswith(SUFFIXES) and not name.endswith("_test.cpp") and "/testing/" not in rel


def read_tree(root):
    includes = {}
    for top in TOPS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and d != "testdata")
            for name in sorted(filenames):
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if not is_program_source(rel):
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    includes[rel] = [m.group(1) for m in map(INCLUDE.match, f) if m]
    return includes


def largest_circle(includes, unit):
    """The largest strongly connected set of units (unit(path) names a file's unit)."""
    edges = defaultdict(set)
    units = {unit(p) for p in includes}
    for p, hs in includes.items():
        for h in hs:
            if h in includes and unit(h) != unit(p):
                edges[unit(p)].add(unit(h))
    index, low, on, stack, best, counter = {}, {}, set(), [], [], [0]
    for start in sorted(units):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on.add(start)
        while work:
            v, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                    advanced = True
                    break
                if w in on:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                if len(comp) > len(best):
                    best = comp
    return sorted(best)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    includes = read_tree(root)
    rooms = sorted({room(p) for p in includes}, key=lambda r: (floor(r), r))
    print("FLOORS, from the ground up")
    for i, (title, _) in enumerate(FLOORS):
        names = [r for r in rooms if floor(r) == i]
        print(f"  {i} {title}: {' '.join(names)}")
    up = Counter()
    for p, hs in includes.items():
        for h in hs:
            if h not in includes:
                continue
            a, b = room(p), room(h)
            if a != b and floor(b) > floor(a):
                up[(a, b)] += 1
    print(f"ARROWS THAT RUN BACK UP: {len(up)} room pairs, {sum(up.values())} include lines")
    for (a, b), n in sorted(up.items(), key=lambda x: (-x[1], x[0])):
        print(f"  {a} -> {b}: {n}")
    rooms_circle = largest_circle(includes, room)
    print(f"LARGEST CIRCLE OF ROOMS: {len(rooms_circle)}: {' '.join(rooms_circle)}")
    circle = largest_circle(includes, lambda p: os.path.splitext(p)[0])
    spans = Counter(room(u) for u in circle)
    print(f"LARGEST CIRCLE OF FILES: {len(circle)} units in {len(spans)} rooms")
    for r, n in sorted(spans.items(), key=lambda x: (-x[1], x[0])):
        print(f"  {r}: {n}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
