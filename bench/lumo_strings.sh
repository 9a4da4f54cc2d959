#!/usr/bin/env bash
# Lumo's string built-ins over 10^6 strings beside Python in the same run: substr, strupper,
# strpos and subinstr beside list comprehensions, regexm beside re.search, strofreal(x, "%9.2f")
# beside "%9.2f" % v, and a printf("%9.2f\n", x[i]) loop into a file beside a print loop into a
# file. Each the best of three (the loops: one run). Python has no column of its own in
# bench/run.sh: its rows go under the numpy peer.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_build "$bench_top/bench/lumo_strings_bench.cpp" "$work/strings" || exit 1
"$work/strings" "$work/lines.txt" | bench_show
python3 - "$work/py.txt" <<'PY' | bench_show
import re
import sys
import time
n = 10**6
s = ["id%07d abc def ghi" % k for k in range(n)]
x = [(k % 100000) * 1.25 - 3.5 for k in range(n)]
pat = re.compile("[0-9]+5 a")
def best(f):
    b = 1e9
    for _ in range(3):
        t0 = time.perf_counter(); f(); b = min(b, time.perf_counter() - t0)
    return b
print("row\tsubstr(s, 3, 5), 1e6\tnumpy\t%.4f" % best(lambda: [t[2:7] for t in s]))
print("row\tstrupper, 1e6\tnumpy\t%.4f" % best(lambda: [t.upper() for t in s]))
print("row\tstrpos(s, \"def\"), 1e6\tnumpy\t%.4f" % best(lambda: [t.find("def") + 1 for t in s]))
print("row\tsubinstr(s, \"abc\", \"X\"), 1e6\tnumpy\t%.4f" % best(lambda: [t.replace("abc", "X") for t in s]))
print("row\tregexm(s, \"[0-9]+5 a\"), 1e6\tnumpy\t%.4f" % best(lambda: [pat.search(t) is not None for t in s]))
print("row\tstrofreal(x, \"%%9.2f\"), 1e6\tnumpy\t%.4f" % best(lambda: [("%9.2f" % v).lstrip() for v in x]))
with open(sys.argv[1], "w") as f:
    t0 = time.perf_counter()
    for v in x:
        print("%9.2f" % v, file=f)
    t = time.perf_counter() - t0
print("row\tprintf(\"%%9.2f\\n\") loop, 1e6 lines to a file\tnumpy\t%.4f" % t)
PY
