#!/usr/bin/env python3
"""Checks who may include whom: includes.py <source root>.

Reads every #include "..." of the tree and reports each one that breaks a rule:
  - a sealed header (one folder's internals) is included from outside its folder;
  - engine/base includes another folder of the engine;
  - engine/numerics includes anything but engine/base (its unit tests, which drive the
    whole engine, are not part of the library and are left out);
  - the engine includes anything above it (a subsystem, the list of subsystems or a front
    end): what it needs from above reaches it as a row or a hook (engine/interp/subsystem.h);
  - Lumo's run-time includes its compiler, the floor above it;
  - the engine or the console includes the windowed front end (gui/, cocoa/) or a Qt header;
  - dialogs/ or graphics/ includes a front end or a Qt header (dialogs/cocoa, nexum64's own
    dialog windows, is a front end's room);
  - one windowed program's folder (cocoa/ for nexum64, carbon/ for nexum-carbon) includes the
    other's: what both need lives in gui/;
  - gui/, shared by both windowed programs, includes either program's folder or nexum64's
    dialog windows (dialogs/cocoa).
With --binary FILE (the built nexum), also fails when the program was linked with a Qt library.
Exits 1 and lists the offending lines, or prints "N passed, 0 failed".
"""
import os
import re
import subprocess
import sys

# Headers shared by the files of one folder only; every *_internal.h is sealed too.
# Other subsystems use the folder's public header instead.
SEALED = {
    "engine/data/cmdutil.h",
    "engine/data/list.h",
    "engine/data/sortengine.h",
    "engine/expr/evalops.h",
    "engine/expr/exprint.h",
    "engine/expr/plugboard.h",
    "engine/files/dta.h",
    "engine/interp/typefile.h",
    "engine/numerics/ratio_kernels.h",
    "engine/numerics/reference_rows.h",
    "engine/output/vml.h",
    "engine/parse/progargs.h",
}

# The floors above the engine.
ABOVE_ENGINE = ("stats/", "lumo/", "graphics/", "net/", "dialogs/", "subsystems/", "console/", "gui/", "cocoa/",
                "carbon/")
FRONT_ENDS = ("console/", "gui/", "cocoa/", "carbon/")

SOURCE_DIRS = ("engine", "stats", "lumo", "graphics", "net", "dialogs", "subsystems", "console", "gui", "cocoa", "carbon", "tools",
               "tests")
SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Qt's headers are included with angle brackets: <QWidget>, <QtCore/qstring.h>.
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<(Q[A-Za-z]*(?:/[^>]*)?)>')


def sealed(header):
    return header in SEALED or header.endswith("_internal.h")


def folder(path):
    return os.path.dirname(path)


def violations(path, header):
    """The rules that `path` including `header` breaks, as messages."""
    found = []
    # A folder's subfolders are parts of it and share its sealed headers.
    inside = folder(path) == folder(header) or folder(path).startswith(folder(header) + "/")
    if sealed(header) and not inside:
        found.append("sealed header used outside " + folder(header))
    if path.startswith("engine/base/") and header.startswith("engine/") \
            and not header.startswith("engine/base/"):
        found.append("engine/base includes another engine folder")
    if path.startswith("engine/numerics/") and not path.endswith("_test.cpp") \
            and not header.startswith(("engine/base/", "engine/numerics/")):
        found.append("engine/numerics includes more than engine/base")
    if path.startswith("engine/") and header.startswith(ABOVE_ENGINE):
        found.append("the engine includes a floor above it")
    if path.startswith("lumo/runtime/") and header.startswith("lumo/compiler/"):
        found.append("Lumo's run-time includes its compiler")
    if path.startswith(("engine/", "console/")) and (header.startswith(("gui/", "cocoa/", "carbon/")) or is_qt(header)):
        found.append("the engine and the console stay free of the windowed front end and Qt")
    if path.startswith(("dialogs/", "graphics/")) and not path.startswith("dialogs/cocoa/") \
            and (header.startswith(FRONT_ENDS) or is_qt(header)):
        found.append("dialogs/ and graphics/ include no front end")
    for own, other in (("cocoa/", "carbon/"), ("carbon/", "cocoa/")):
        if path.startswith(own) and header.startswith(other):
            found.append("cocoa/ and carbon/ include neither each other")
    if path.startswith("gui/") and header.startswith(("cocoa/", "carbon/", "dialogs/cocoa/")):
        found.append("gui/ includes neither windowed program")
    return found


def is_qt(header):
    return header.startswith("<")


def sources(root):
    for top in SOURCE_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SUFFIXES):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def qt_in_binary(path):
    """The Qt libraries among the shared libraries a program needs."""
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    return sorted(set(re.findall(r"\[(libQt[^\]]*)\]", out)))


def main():
    args = sys.argv[1:]
    binary = None
    if "--binary" in args:
        at = args.index("--binary")
        binary = args[at + 1]
        del args[at:at + 2]
    root = args[0] if args else os.getcwd()
    failed, checked, bad = [], 0, 0
    if binary:
        for lib in qt_in_binary(binary):
            failed.append(f"{os.path.basename(binary)} links Qt: {lib}")
    for rel, full in sources(root):
        with open(full, encoding="utf-8", errors="replace") as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                q = QT_INCLUDE.match(line)
                if not m and not q:
                    continue
                header = m.group(1) if m else "<" + q.group(1) + ">"
                checked += 1
                broken = violations(rel, header)
                bad += 1 if broken else 0
                for why in broken:
                    failed.append(f'{rel}:{lineno}: #include "{header}": {why}')
    if checked == 0:
        failed.append("no #include found under " + root)
    for line in failed:
        print(line)
    print(f"{checked - bad} passed, {bad} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
