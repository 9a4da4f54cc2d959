#!/usr/bin/env bash
# The Data Editor of nexum64 over N observations of ten doubles: `edit` opened and closed (its
# Preserve snapshot taken and discarded) beside `preserve` and `restore, not`, and the filtered
# view's index rebuilt after one typed cell in `edit if mod(x1,2)` (dataeditor_bench.cpp), beside
# numpy's np.save of the columns and np.flatnonzero over the marker.
#   bash bench/dataeditor.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
nx64=${NEXUM64:-$BENCH_BUILD/cocoa/nexum64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data NEXUMTMP=$work XDG_RUNTIME_DIR=$work
export QT_QPA_PLATFORM=offscreen NEXUM_TEST_DRIVER=1
chmod 700 "$work"
setup=("set memory 1500m" "set obs $n")
for k in 1 2 3 4 5 6 7 8 9 10; do setup+=("generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
setup[2]="generate double x1 = _n"
# Runs the lines in nexum64 and prints timer 1's seconds.
timed() {
  printf '%s\n' "${setup[@]}" 'timer clear' "$@" 'timer list 1' > in.txt
  bench_nexum --pin --exe "$nx64" < in.txt | awk '$1 == "1:" {print $NF}'
}
t_pre=$(timed 'timer on 1' 'preserve' 'restore, not' 'timer off 1')
t_edit=$(timed 'timer on 1' 'edit' '@@ close dataeditor' 'timer off 1')
bench_row "preserve of $n x 10 doubles" Nexum "$t_pre"
bench_row "edit opened and closed on $n x 10 doubles" Nexum "$t_edit"
bench_build "$bench_top/bench/dataeditor_bench.cpp" "$work/dataeditor_bench" $(bench_qt_flags) &&
  $bench_pin "$work/dataeditor_bench" "$n" 2>&1 >/dev/null | bench_show
if have_numpy; then
  $bench_pin $bench_py - "$n" <<'PY' | bench_show
import sys, time, os, tempfile, numpy as np
n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
X = np.column_stack([i] + [np.mod(i * k * 0.6180339887498949, 1) for k in range(2, 11)])
with tempfile.TemporaryDirectory() as d:
    t = time.perf_counter(); np.save(os.path.join(d, "x.npy"), X); t = time.perf_counter() - t
print(f"row\tpreserve of {n} x 10 doubles\tnumpy\t{t:.4f}")
print(f"row\tedit opened and closed on {n} x 10 doubles\tnumpy\t{t:.4f}")
marker = (np.mod(i, 2) != 0).astype(np.int8)
t = time.perf_counter(); idx = np.flatnonzero(marker); t = time.perf_counter() - t
print(f"row\tfiltered index after one cell, {n} obs\tnumpy\t{t:.4f}")
PY
fi
