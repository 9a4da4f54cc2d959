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
printf '%-52s %9.3f s\n' "lumo loop s = s + i 1e7, optimizer on" "$(get loop1e7_on)"
printf '%-52s %9.3f s\n' "lumo loop s = s + i 1e7, optimizer off" "$(get loop1e7_off)"
printf '%-52s %9.3f ms\n' "lumo compile 1,000 statements, optimizer on" "$(awk -v t="$(get compile1000_on)" 'BEGIN{print t*1e3}')"
printf '%-52s %9.3f ms\n' "lumo compile 1,000 statements, optimizer off" "$(awk -v t="$(get compile1000_off)" 'BEGIN{print t*1e3}')"
printf '%-52s %9.3f ms\n' "python3 compile, same function" "$(awk -v t="$pyc" 'BEGIN{print t*1e3}')"
awk -v a="$(get compile1000_on)" -v b="$(get compile1000_off)" \
  'BEGIN { printf "%-52s %9.2fx (target below 3x)\n", "optimizer on over off", a / b }'
printf '%-52s %9.3f ms\n' "lumo sum of p.x, 1e6" "$(awk -v t="$(get member1e6)" 'BEGIN{print t*1e3}')"
printf '%-52s %9.3f ms\n' "python3 attribute loop, 1e6" "$(awk -v t="$pyloop" 'BEGIN{print t*1e3}')"
