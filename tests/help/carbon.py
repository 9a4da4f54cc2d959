#!/usr/bin/env python3
"""Every page's examples run in nexum-carbon, or the page says what it lacks there:
carbon.py <nexum-carbon> <nexum64> [file.nxhlp ...]

nexum-carbon runs the older build of the engine. Each example block of a page (examples.py) is
typed into a do-file and run in a batch run (-b) of nexum-carbon and of nexum64, the windowed
program of this build, in the same fresh folder with the example data in memory and the page's
plug-in; the errors a block shows do not stop it (do ..., nostop). A block marked
{* example output} must leave the same log in both, one marked {* example} the same return-code
lines. A page with a block that does not has the part {title:In nexum-carbon} (doc/help-files.md),
and names there each function that the older build's run reports unknown or not found. Prints
"N passed, N failed"."""
import concurrent.futures
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

PART = "{title:In nexum-carbon}"
RC_LINE = re.compile(r"^r\(\d+\);$", re.M)
# What the older build says of a function it lacks: the expression's and Lumo's words.
LACKED = re.compile(r"^Unknown function (\w+)\(\)$|\b3499 +(\w+)\(\) not found$", re.M)


def batch_log(program, work, data, typed, files):
    """The log of a batch run of the typed lines as a do-file in the folder work, made afresh."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "exdata.do"), "w") as f:
        f.write("\n".join(data) + "\n")
    with open(os.path.join(work, "block.do"), "w") as f:
        f.write("".join(line + "\n" for line in typed))
    with open(os.path.join(work, "run.do"), "w") as f:
        f.write("run exdata.do\ndo block.do, nostop\n")
    for p in files:
        shutil.copy(p, work)
    env = dict(os.environ, NEXUMTMP=work, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), XDG_RUNTIME_DIR=work, QT_QPA_PLATFORM="offscreen")
    try:
        subprocess.run([program, "-q", "-b", "do", "run.do"], cwd=work, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
    except subprocess.TimeoutExpired:
        return None
    try:
        with open(os.path.join(work, "run.log"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return None


def differs(older, newer, data, block):
    """None when the block runs in the older build as in this one, else (why, the older log)."""
    typed = helplib.commands_of(block.lines)
    files = helplib.page_files(block.path)
    with tempfile.TemporaryDirectory() as top:
        # Both runs in one folder of one name, so that paths they show are the same.
        work = os.path.join(top, "w")
        new = batch_log(newer, work, data, typed, files)
        old = batch_log(older, work, data, typed, files)
    if new is None or old is None:
        return f"a batch run did not end or left no log ({'nexum-carbon' if old is None else 'nexum64'})", ""
    if block.compared and old != new:
        diff = "\n".join(list(difflib.unified_diff(new.split("\n"), old.split("\n"), "nexum64", "nexum-carbon",
                                                   lineterm="", n=1))[:40])
        return "the log differs\n" + diff, old
    if not block.compared and RC_LINE.findall(old) != RC_LINE.findall(new):
        return "a command fails\n" + old, old
    return None


def part_text(path):
    """The text of the page's part {title:In nexum-carbon}, or None."""
    lines = helplib.read_lines(path)
    if PART not in lines:
        return None
    out = []
    for line in lines[lines.index(PART) + 1 :]:
        if line.startswith("{title:"):
            break
        out.append(line)
    return "\n".join(out)


def main(argv):
    helplib.own_home()
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) < 2:
        print(__doc__)
        return 2
    older, newer = os.path.abspath(args[0]), os.path.abspath(args[1])
    files = [os.path.abspath(a) for a in args[2:]] or helplib.help_files()
    data = helplib.example_data()
    blocks = [b for path in files for b in helplib.example_blocks(path)[0]]
    passed, faults = 0, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for block, got in zip(blocks, pool.map(lambda b: differs(older, newer, data, b), blocks)):
            if got is None:
                passed += 1
                continue
            why, log = got
            where = f"{os.path.relpath(block.path, helplib.ROOT)}:{block.line}"
            part = part_text(block.path)
            if part is None:
                faults.append(f"{where}: in nexum-carbon {why}\nand the page has no part {PART}")
                continue
            unnamed = sorted({a or b for a, b in LACKED.findall(log)} - set(re.findall(r"(\w+)\(\)", part)))
            if unnamed:
                faults.append(f"{where}: nexum-carbon lacks {', '.join(n + '()' for n in unnamed)}, which the "
                              f"page's part {PART} does not name")
                continue
            passed += 1
    return helplib.report(passed, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
