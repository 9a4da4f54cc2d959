#!/usr/bin/env python3
"""Makes strings.golden: random strings and what the string built-ins must give for them, by
Python's own str operations (slices, find, upper/lower, strip, replace), whole-word
replacement by re, quoted token lists, and C printf's %w.df through Python's % operator.
One case a line, tab-separated: the function, its arguments and the expected value; texts are
written as hex bytes ("-" for the empty text), numbers as Python reprs ("." for missing).
Run: /usr/bin/python3 strings.py > strings.golden"""
import random
import re

rng = random.Random(20261217)
ALPHA = "aab  c.A,Z'3-"


def hx(s):
    return s.encode("latin-1").hex() or "-"


def text(lo=0, hi=12, alpha=ALPHA):
    return "".join(rng.choice(alpha) for _ in range(rng.randint(lo, hi)))


def substr3(s, b, n):
    L = len(s)
    if b == 0:
        return ""
    if b < 0:
        start = L + b + 1
        if start <= 0:
            return ""
        avail = -b
    else:
        if b > L:
            return ""
        start, avail = b, L - b + 1
    if n is None or n > avail:
        n = avail
    if n <= 0:
        return ""
    return s[start - 1:start - 1 + n]


out = []
for _ in range(300):
    s = text()
    b = rng.randint(-14, 14)
    n = rng.choice([None, rng.randint(-2, 14)])
    got = substr3(s, b, n)
    # the slice rule agrees with Python's own slicing where both are defined
    if b > 0 and n is not None and n >= 0:
        assert got == s[b - 1:b - 1 + n]
    out.append(f"substr\t{hx(s)}\t{b}\t{'.' if n is None else n}\t{hx(got)}")
for _ in range(300):
    h = text(0, 14, "abc ")
    n = text(0, 3, "abc ")
    pos = 0 if h == "" else (1 if n == "" else h.find(n) + 1)
    out.append(f"strpos\t{hx(h)}\t{hx(n)}\t{pos}")
for _ in range(200):
    s = text(0, 14, ALPHA + "\t\xe9")
    out.append(f"strupper\t{hx(s)}\t{hx(s.upper().replace(chr(0xc9), chr(0xe9)))}")
    out.append(f"strlower\t{hx(s)}\t{hx(s.lower())}")
    out.append(f"strtrim\t{hx(s)}\t{hx(s.strip(' '))}")
    out.append(f"strltrim\t{hx(s)}\t{hx(s.lstrip(' '))}")
    out.append(f"strrtrim\t{hx(s)}\t{hx(s.rstrip(' '))}")
for _ in range(300):
    s = text(0, 14, "ab ")
    old = text(1, 2, "ab ")
    new = text(0, 3, "xy ")
    cnt = rng.choice([None, -1, 0, 1, 2, 3])
    got = s.replace(old, new, -1 if cnt is None else max(cnt, 0))
    out.append(f"subinstr\t{hx(s)}\t{hx(old)}\t{hx(new)}\t{'.' if cnt is None else cnt}\t{hx(got)}")
for _ in range(200):
    # whole words: blank-separated words, the old text a word without blanks
    words = [rng.choice(["a", "ab", "b", "ba", "aa"]) for _ in range(rng.randint(0, 6))]
    s = " ".join(words)
    old = rng.choice(["a", "ab", "b"])
    new = rng.choice(["X", "YY", ""])
    got = re.sub(r"(?:(?<= )|^)" + re.escape(old) + r"(?= |$)", new, s)
    out.append(f"subinword\t{hx(s)}\t{hx(old)}\t{hx(new)}\t.\t{hx(got)}")
for _ in range(200):
    toks = []
    for _ in range(rng.randint(0, 5)):
        if rng.random() < 0.3:
            toks.append(("q", text(0, 6, "ab c,")))
        else:
            toks.append(("w", text(1, 5, "abc,.")))
    s = " " * rng.randint(0, 2)
    s += "".join(('"' + t + '"' if k == "q" else t) + " " * rng.randint(1, 3) for k, t in toks)
    want = [t for _, t in toks]
    out.append(f"tokens\t{hx(s)}\t" + " ".join(hx(t) for t in want))
while len([o for o in out if o.startswith("printf")]) < 300:
    w = rng.randint(3, 14)
    d = rng.randint(0, min(w - 2, 6))
    v = rng.uniform(-1, 1) * 10.0 ** rng.randint(-d, w - d - 2)
    fmt = f"%{w}.{d}f"
    # numbers that fit the width and do not round to zero
    if len(fmt % v) > w or abs(v) < 10.0 ** -d:
        continue
    out.append(f"printf\t{hx(fmt)}\t{float.hex(v)}\t{hx(fmt % v)}")
print("\n".join(out))
