#!/usr/bin/env bash
# Lumo's operators: a scalar loop of 1e7 steps beside python3 and R (the Nexum timing is a batch
# run of the loop less a run doing only its set-up), and on 1000 x 1000 matrices A :+ B, A :* B,
# A :< B, A*B and A' of a named A beside numpy (A @ B on the BLAS numpy links), timed inside one
# process by lumo_ops_bench.cpp.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# seconds of one batch run of the lumo lines given
runlumo() {
  { printf 'lumo\n'; printf '%s\n' "$@"; printf 'end\n'; } > t.do
  local t0 t1
  t0=$(date +%s.%N)
  "$NEXUM" -q -e do t.do >/dev/null 2>&1 || { echo "lumo run failed" >&2; cat t.log >&2; return 1; }
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.6f", b-a}'
}

# best of three of (work - set-up) / reps
timed() {
  local op=$1 reps=$2 setup=$3 line=$4 best=
  for r in 1 2 3; do
    local base full
    base=$(runlumo "$setup") || return 1
    full=$(runlumo "$setup" "for (r = 1; r <= $reps; r++) $line") || return 1
    local t
    t=$(awk -v a="$base" -v b="$full" -v n="$reps" 'BEGIN{printf "%.6f", (b-a)/n}')
    if [ -z "$best" ] || awk -v x="$t" -v y="$best" 'BEGIN{exit !(x < y)}'; then best=$t; fi
  done
  bench_row "$op" Nexum "$best"
}

timed "for loop of 1e7 steps s = s + i" 1 "s = 0" "for (i=1; i<=1e7; i++) s = s + i"
exe=$work/lumo_ops_bench
bench_build "$bench_top/bench/lumo_ops_bench.cpp" "$exe" || exit 1
"$exe" | bench_show

bench_time "for loop of 1e7 steps s = s + i" numpy python3 -c "
s = 0
i = 1
while i <= 1e7:
    s = s + i
    i += 1"
if have_r; then
  bench_time "for loop of 1e7 steps s = s + i" R Rscript -e 's <- 0; for (i in 1:1e7) s <- s + i'
fi
if have_numpy; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
rng = np.random.default_rng()
A = rng.random((1000, 1000))
B = rng.random((1000, 1000))
def best(f, reps):
    b = 1e9
    for r in range(3):
        t0 = time.perf_counter()
        for k in range(reps):
            f()
        b = min(b, (time.perf_counter() - t0) / reps)
    return b
print("row\t1000 x 1000: A :+ B\tnumpy\t%.6f" % best(lambda: A + B, 200))
print("row\t1000 x 1000: A :* B\tnumpy\t%.6f" % best(lambda: A * B, 200))
print("row\t1000 x 1000: A :< B\tnumpy\t%.6f" % best(lambda: (A < B).astype(float), 200))
print("row\t1000 x 1000: A*B\tnumpy\t%.6f" % best(lambda: A @ B, 3))
print("row\t1000 x 1000: A' of a named A\tnumpy\t%.6f" % best(lambda: A.T.copy(), 200))
PY
fi
