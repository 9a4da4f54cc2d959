#!/usr/bin/env python3
"""Checks that the engine calls nothing above it by name: links.py <build folder>.

The engine's libraries (build/engine/*) may leave undefined only what they define among
themselves, what the system libraries define and the hooks a front end defines: a symbol they
need that a subsystem's library defines (stats/, lumo/, graphics/, net/, dialogs/ less its
cocoa/ room, subsystems/) is a call above the floor, which reaches the engine as a row or a hook
of the subsystem records instead. Exits 1 and lists each such symbol with the engine's objects
that need it and the library that defines it, or prints "N passed, 0 failed".
"""
import os
import re
import subprocess
import sys

# nm -A: "lib.a:object.o:ADDRESS TYPE NAME", the address blank for an undefined symbol.
NM_LINE = re.compile(r"^.*?\.a:([^:]+):\s*(?:[0-9a-fA-F]+\s+)?(\S)\s+(\S+)$")

SUBSYSTEM_TOPS = ("stats", "lumo", "graphics", "net", "dialogs", "subsystems")


def libraries(build):
    for dirpath, dirnames, filenames in os.walk(build):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(("CMakeFiles", ".")))
        for name in sorted(filenames):
            if name.endswith(".a"):
                full = os.path.join(dirpath, name)
                yield os.path.relpath(dirpath, build).replace(os.sep, "/"), full


def symbols(lib, which):
    """(object, symbol) pairs of the library's defined (T, D, B, R, V, W) or undefined symbols."""
    flag = "--defined-only" if which == "defined" else "--undefined-only"
    out = subprocess.run(["nm", "-A", "-g", flag, lib], capture_output=True, text=True, check=True).stdout
    pairs = []
    for line in out.splitlines():
        m = NM_LINE.match(line)
        if not m:
            continue
        obj, kind, name = m.groups()
        if which == "defined" and kind not in "TDBRVWu":
            continue
        pairs.append((obj, name))
    return pairs


def demangled(name):
    out = subprocess.run(["c++filt", name], capture_output=True, text=True)
    return out.stdout.strip() or name


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    engine, above = [], []
    for folder, lib in libraries(build):
        top = folder.split("/")[0]
        if top == "engine":
            engine.append(lib)
        elif top in SUBSYSTEM_TOPS and not folder.startswith("dialogs/cocoa"):
            above.append(lib)
    failed = []
    if not engine or not above:
        failed.append(f"no engine or subsystem library under {build}")
    defined_in_engine = {s for lib in engine for _, s in symbols(lib, "defined")}
    defined_above = {}
    for lib in above:
        for _, s in symbols(lib, "defined"):
            defined_above.setdefault(s, os.path.relpath(lib, build))
    needed = {}
    for lib in engine:
        for obj, s in symbols(lib, "undefined"):
            if s not in defined_in_engine:
                needed.setdefault(s, set()).add(obj)
    for s in sorted(needed):
        if s in defined_above:
            failed.append(f"{demangled(s)}: needed by {' '.join(sorted(needed[s]))}, defined in {defined_above[s]}")
    for line in failed:
        print(line)
    bad = len(failed)
    print(f"{max(len(needed) - bad, 0)} passed, {bad} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
