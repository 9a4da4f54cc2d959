#!/usr/bin/env python3
"""Runs plot.do and compares every character plot in its log with this transcription of the
plot algorithm, computed from the same data: plot_ref.py <nexum> <do-file>."""
import math
import os
import shutil
import subprocess
import sys
import tempfile


def g8(v):
    t = "%g" % v
    return " " * (8 - len(t)) + t


def scal(a, b, A, B):
    slope = 0.0 if a == b else (B - A) / (b - a)
    return slope, A - a * slope


def clean(lo, hi):
    if lo is None:
        return -1.0, 1.0
    if lo == hi:
        return lo - 1, hi + 1
    return lo, hi


def plot(ys, x, ylabel, xlabel, xname, sel, columns=75, lines=23, vlines=0, hlines=0, encode=False,
         rescale=False):
    k = len(ys)
    ymin, ymax, xmin, xmax = [None] * k, [None] * k, None, None
    for j in range(len(x)):
        if not sel[j] or x[j] is None or all(y[j] is None for y in ys):
            continue
        xmin = x[j] if xmin is None else min(xmin, x[j])
        xmax = x[j] if xmax is None else max(xmax, x[j])
        for i, y in enumerate(ys):
            if y[j] is not None:
                ymin[i] = y[j] if ymin[i] is None else min(ymin[i], y[j])
                ymax[i] = y[j] if ymax[i] is None else max(ymax[i], y[j])
    xmin, xmax = clean(xmin, xmax)
    if not rescale or k == 1:
        present = [i for i in range(k) if ymin[i] is not None]
        lo = min((ymin[i] for i in present), default=None)
        hi = max((ymax[i] for i in present), default=None)
        ymin, ymax = [lo] * k, [hi] * k
    for i in range(k):
        ymin[i], ymax[i] = clean(ymin[i], ymax[i])
    H = lines - 3
    xs, xo = scal(xmin, xmax, 0, columns - 11)
    ym = [scal(ymin[i], ymax[i], 0, H - 1) for i in range(k)]
    grid = [[" "] * (columns + 1) for _ in range(H + 1)]
    for j in range(len(x)):
        if not sel[j] or x[j] is None:
            continue
        c = math.trunc(x[j] * xs + xo)
        for i, y in enumerate(ys):
            if y[j] is None:
                continue
            r = math.trunc(y[j] * ym[i][0] + ym[i][1])
            cell = grid[r][c]
            if k > 1:
                L = "ABC"[i]
                grid[r][c] = L if cell in (" ", L) else "*"
            elif not encode:
                grid[r][c] = "*"
            else:
                seq = "*234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                grid[r][c] = "*" if cell == " " else seq[min(seq.index(cell) + 1, len(seq) - 1)]
    if hlines:
        for r in range(hlines - 1, H + 1, hlines):
            for c in range(columns - 11):
                if grid[r][c] == " ":
                    grid[r][c] = "-"
    if vlines:
        for c in range(vlines, columns - 10, vlines):
            for r in range(H + 1):
                grid[r][c] = {" ": "|", "-": "+"}.get(grid[r][c], grid[r][c])
    title, start = "", 0
    if k == 1:
        title = ylabel[:H - 1]
        start = (H - 1 - len(title)) // 2 if len(title) < H - 1 else 0
    out = [""]
    for r in range(H, -1, -1):
        cells = "".join(grid[r][:columns]).rstrip()
        cells = cells if cells else " "
        if r in (H, 0):
            left = " " * 9 if rescale and k > 1 else g8(ymax[0] if r == H else ymin[0]) + " "
            frame = "+ "
        else:
            t = (H - 1 - r) - start
            left = "    " + title[t] + "    " if 0 <= t < len(title) else " " * 9
            frame = "| "
        out.append(left + frame + cells)
    out.append(" " * 10 + "+" + "-" * (columns - 11) + "+")
    xt = xlabel[:40]
    R = ((columns - 26) - len(xt)) // 2 if (columns - 26) >= len(xt) else -(-((columns - 26) - len(xt)) // 2)
    if R < 1:
        xt = xname
        R = max(0, int(((columns - 26) - len(xt)) / 2))
    out.append(" " * 9 + g8(xmin) + " " * R + xt + " " * R + g8(xmax))
    out.append("")
    return out


def cases():
    n = list(range(1, 11))
    y, x = [float(v) for v in n], [float(v) for v in n]
    y2 = [11.0 - v for v in n]
    every = [True] * 10
    yield plot([y], x, "y", "x", "x", every)
    yield plot([y], x, "y", "x", "x", every, hlines=5, vlines=10)
    yield plot([y], x, "y", "x", "x", [3 < x[j] and j < 8 for j in range(10)], columns=50, lines=15)
    yield plot([y, y2], x, "", "x", "x", every, lines=13, columns=40)
    yield plot([y, y2], x, "", "x", "x", every, rescale=True, lines=14, columns=45)
    yield plot([y], x, "a rather long label for the vertical axis", "x", "x", every, lines=13, columns=33)
    x = [1.0 if j < 12 else j - 10.0 for j in range(14)]
    yield plot([list(x)], x, "y", "x", "x", [True] * 14, encode=True, lines=13, columns=30)
    yield plot([list(x)], [5.0] * 14, "y", "x", "x", [True] * 14, lines=13, columns=30)


def logged_plots(log):
    """The lines printed by each plot command: from the blank line after its echo up to the blank
    line that ends the x labels."""
    lines = log.split("\n")
    out = []
    for i, l in enumerate(lines):
        if l.startswith(". plot ") and "capture" not in l:
            j = i + 1
            block = []
            while j < len(lines) and not lines[j].startswith(". "):
                block.append(lines[j])
                j += 1
            while block and block[-1] == "":
                block.pop()
            out.append(block + [""])
    return out


def main():
    nexum, dofile = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp()
    try:
        shutil.copy(dofile, work)
        # The run keeps its preferences and data folders in the scratch folder, not the user's.
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=work + "/config", XDG_DATA_HOME=work + "/data")
        subprocess.run([nexum, "-b", "-q", "do", os.path.basename(dofile)], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        log = open(os.path.join(work, os.path.splitext(os.path.basename(dofile))[0] + ".log"),
                   encoding="utf-8").read()
    finally:
        shutil.rmtree(work)
    assert "r(" not in log.split("end of do-file")[-1], log[-500:]
    got, want = logged_plots(log), list(cases())
    assert len(got) == len(want), (len(got), len(want))
    for g, w in zip(got, want):
        if g != w:
            print("\n".join(g), "\n---- expected ----\n", "\n".join(w))
            sys.exit(1)
    print("%d plots match" % len(got))


main()
