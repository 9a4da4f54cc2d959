#!/usr/bin/env bash
# The same pass over one variable under different `set memory`: the partition width grows
# with the memory, the records should not. Times `replace z = z + 1000` on 10 million
# observations of three doubles at 1g and 3g (best of several in one process).
# Usage: bash bench/width.sh [observations] [runs]
# Set NEXUM_BEFORE to a second executable to time it beside the current one.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mem in 1g 3g; do
  {
    echo "set memory $mem"
    echo "set obs $n"
    echo "generate double x = _n"
    echo "generate double y = 2"
    echo "generate double z = 3"
    echo "quietly memory"
    echo 'display "partition width " r(w_cur)'
    echo "set rmsg on"
    for ((r = 0; r < runs; r++)); do echo "replace z = z + 1000"; done
  } > "$work/w$mem.do"
done
time_of() {   # exe do-file -> "width best"
  (cd "$work" && bench_nexum --exe "$1" < "$2") |
    awk '/^partition width/{w = $3} /^\. replace/{want = 1; next} want && sub(/^r; t=/, "") {split($0, a, " "); if (b == "" || a[1] < b) b = a[1]; want = 0} END {print w, b}'
}
echo "observations: $n, best of $runs" >&2
for mem in 1g 3g; do
  read -r w t <<<"$(time_of "$NEXUM" "$work/w$mem.do")"
  echo "set memory $mem: partition width $w" >&2
  bench_row "replace z = z + 1000, set memory $mem" Nexum "$t"
  if [ -n "${NEXUM_BEFORE:-}" ]; then
    read -r w0 t0 <<<"$(time_of "$NEXUM_BEFORE" "$work/w$mem.do")"
    echo "set memory $mem: before $t0 s" >&2
  fi
done
if have_numpy; then
  python3 - "$n" "$runs" <<'PY' | bench_show
import sys, time, numpy as np
n, runs = int(sys.argv[1]), int(sys.argv[2])
z = np.full(n, 3.0); b = 1e9
for _ in range(runs):
    a = time.perf_counter(); z += 1000; b = min(b, time.perf_counter() - a)
for mem in ("1g", "3g"):
    print(f"row\treplace z = z + 1000, set memory {mem}\tnumpy\t{b:.4f}")
PY
fi
