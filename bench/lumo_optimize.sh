#!/usr/bin/env bash
# The Lumo peephole optimizer: a scalar loop run with and without it, a generated function of
# 1,000 statements compiled with and without it beside python3 compiling the same function
# (the target: the optimizer costs less than 3x the compilation), and a loop summing a
# structure member 1e6 times beside python3's attribute loop (the target: no slower).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_optimize_bench.cpp" "$exe" || exit 1
out=$("$exe") || { echo "lumo optimize: failed" >&2; exit 1; }
get() { awk -F'\t' -v k="$1" '$1 == k {print $2}' <<<"$out"; }
py=$(python3 - <<'PY'
import time
lines = ["def big(x):", "    y = 0", "    z = 0"]
for k in range(1000):
    lines.append(["    y = x + %d" % (k % 50), "    z = y * 2 - x",
                  "    x = z if z > y else y", "    x = x / 3"][k % 4])
lines.append("    return x")
src = "\n".join(lines)
best = 1e9
for r in range(20):
    t0 = time.perf_counter()
    compile(src, "<big>", "exec")
    best = min(best, time.perf_counter() - t0)
class P:
    __slots__ = ("x", "y")
def sumx(n):
    p = P()
    p.x = 1.5
    s = 0
    i = 1
    while i <= n:
        s = s + p.x
        i += 1
    return s
best2 = 1e9
for r in range(3):
    t0 = time.perf_counter()
    sumx(10**6)
    best2 = min(best2, time.perf_counter() - t0)
print("%.6f %.6f" % (best, best2))
PY
)
pyc=${py% *}; pyloop=${py#* }
bench_row "loop s = s + i 1e7, optimizer on" Nexum "$(get loop1e7_on)"
bench_row "loop s = s + i 1e7, optimizer off" Nexum "$(get loop1e7_off)"
bench_row "compile a function of 1,000 statements" Nexum "$(get compile1000_on)"
bench_row "compile a function of 1,000 statements" Python "$pyc"
bench_row "  the same, optimizer off" Nexum "$(get compile1000_off)"
bench_row "sum of a structure member, 1e6" Nexum "$(get member1e6)"
bench_row "sum of a structure member, 1e6" Python "$pyloop"
