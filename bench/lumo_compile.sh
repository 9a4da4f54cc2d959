#!/usr/bin/env bash
# The Lumo compiler on 100,000 separate statements "x1 = (1 + y) * z - w / 3", each made into a
# function object and freed, beside python3 compiling the same lines one by one; the target is
# to be faster than python3.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_compile_bench.cpp" "$exe" || exit 1
lumo=$("$exe") || { echo "lumo compile: failed" >&2; exit 1; }
py=$(python3 - <<'PY'
import time
line = "x1 = (1 + y) * z - w / 3"
best = 1e9
for r in range(3):
    t0 = time.perf_counter()
    for i in range(100000):
        compile(line, "<stmt>", "exec")
    best = min(best, time.perf_counter() - t0)
print("%.6f" % best)
PY
)
bench_row "compile 100,000 statements one by one" Nexum "$lumo"
bench_row "compile 100,000 statements one by one" Python "$py"
