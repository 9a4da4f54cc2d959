#!/usr/bin/python3
"""Reads the "@@ marks PATH: T1|T2|..." lines of a test driver's output (dump marks) and fails
each menu with a title that has no mnemonic or a letter that two titles share.
Usage: marks.py OUTPUT"""
import re
import sys


def mark(title):
    m = re.search(r"&([^&])", title.replace("&&", ""))
    return m.group(1).lower() if m else None


def main():
    bad, menus = [], 0
    for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
        m = re.match(r"^@@ marks (.*?): (.*)$", line.rstrip("\n"))
        if not m or not m.group(2):
            continue
        menus += 1
        titles = m.group(2).split("|")
        letters = [mark(t) for t in titles]
        unmarked = [t for t, c in zip(titles, letters) if c is None]
        twice = sorted({c for c in letters if c and letters.count(c) > 1})
        if unmarked or twice:
            bad.append(f"menu '{m.group(1) or '(bar)'}': unmarked {unmarked}, shared {twice}")
    if menus < 5:
        bad.append(f"only {menus} menus dumped")
    for b in bad:
        print("FAIL:", b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
