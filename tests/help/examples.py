#!/usr/bin/env python3
"""Runs the examples of every shipped help file: examples.py <nexum> [--update] [file.nxhlp ...]

An example block (doc/help-files.md) is a console session as the Results window shows it. Its
typed lines run in a fresh folder with the example data in memory (the block of the topic
dta_contents) and the plug-in the page's C file makes, as a user would type them. A block marked {* example} fails when a command
fails (a return-code line); a block marked {* example output} must show exactly what the run
shows. With --update, the shown output of those blocks is rewritten from the run instead.
Prints "N passed, N failed" and exits 1 on a failure."""
import concurrent.futures
import difflib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

RC_LINE = re.compile(r"^r\(\d+\);$")


def run_session(nexum, data, typed, files=()):
    """The transcript of typing the lines into nexum with the example data in memory."""
    out = helplib.session(nexum, data, typed, files=files)
    if out is None:
        return None
    lines = out.split("\n")
    # The data's own line and the blank line before the first typed one are not the block's.
    if lines and lines[0] == ". run exdata.do":
        lines = lines[1:]
    while lines and lines[0] == "":
        lines = lines[1:]
    # The prompt waiting for more input at the end (once: a "." before it is output).
    lines = trimmed(lines)
    if lines and lines[-1] in (".", ". "):
        lines = trimmed(lines[:-1])
    return lines


def trimmed(lines):
    lines = list(lines)
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def check(nexum, data, block):
    """None when the block passes, else the message that says why not, and the transcript."""
    typed = helplib.commands_of(block.lines)
    where = f"{os.path.relpath(block.path, helplib.ROOT)}:{block.line}"
    if not typed:
        return f"{where}: the example block shows no command", None
    got = run_session(nexum, data, typed, helplib.page_files(block.path))
    if got is None:
        return f"{where}: the example did not end within two minutes", None
    if block.compared:
        want = trimmed(block.lines)
        if want != got:
            diff = "\n".join(difflib.unified_diff(want, got, "shown", "run", lineterm=""))
            return f"{where}: the output shown differs from the run's\n{diff}", got
        return None, got
    failed = [line for line in got if RC_LINE.match(line)]
    if failed:
        return f"{where}: a command of the example failed\n" + "\n".join(got), got
    return None, got


def update(path, results):
    """Rewrites the shown output of the compared blocks of one file from their runs."""
    lines = helplib.read_lines(path)
    for block, got in sorted(results, key=lambda r: -r[0].line):
        if not block.compared or got is None:
            continue
        start = block.line + 1          # index of the first shown line
        lines[start : start + len(block.lines)] = got
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main(argv):
    helplib.own_home()
    args = [a for a in argv[1:] if not a.startswith("--")]
    if not args:
        print(__doc__)
        return 2
    nexum, files = os.path.abspath(args[0]), [os.path.abspath(a) for a in args[1:]]
    updating = "--update" in argv
    files = files or helplib.help_files()
    data = helplib.example_data()
    blocks, faults = [], []
    for path in files:
        b, f = helplib.example_blocks(path)
        blocks += b
        faults += f
    passed = failed = 0
    for f in faults:
        print("FAIL:", f)
        failed += 1
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for block, (msg, got) in zip(blocks, pool.map(lambda b: check(nexum, data, b), blocks)):
            results.setdefault(block.path, []).append((block, got))
            if msg and not (updating and block.compared and got is not None):
                print("FAIL:", msg)
                failed += 1
            else:
                passed += 1
    if updating:
        for path, res in results.items():
            update(path, res)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
