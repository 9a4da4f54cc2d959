#!/usr/bin/env bash
# Lumo's dataset built-ins over n observations of ten doubles (default 10,000,000): the whole
# block copied out (nx_data) and back (nx_store), one column copied out, a view made and
# copied into an array (X = V), and a str10 column copied out (nx_sdata); beside pandas doing
# the same (DataFrame.to_numpy, column assignment, a column's array, an object column).
#   bash bench/lumo_data.sh [observations]
# Every operation runs twice on both sides and the second run is timed: on some machines the
# first touch of fresh memory costs more than the copy itself, and both sides reuse memory
# they freed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines=()
for k in 1 2 3 4 5 6 7 8 9 10; do lines+=("=generate double x$k = _n + $k"); done
# name: the matrix the line assigns, released before the timed run so that its memory is reused.
twice() { lines+=("=$2" "=lumo: $1 = J(0, 0, .)" "$2"); }
twice X "lumo: X = nx_data(., .)"
lines+=("=lumo: nx_store(., ., X)" "lumo: nx_store(., ., X)" "=lumo: X = J(0, 0, .)")
twice c "lumo: c = nx_data(., 1)"
lines+=("=lumo: V = .; nx_view(V, ., .)" "lumo: V = .; nx_view(V, ., .)")
twice Y "lumo: Y = V"
lines+=("=lumo: Y = J(0, 0, .); V = J(0, 0, .)" '=generate str10 s = "abcdefghij"')
twice S 'lumo: S = nx_sdata(., "s")'
echo "observations: $n" >&2
# The driver reports each timed line's row on stderr; the lines become operation names.
bench_commands "$n" 100 "${lines[@]}" 2>&1 |
  sed -e 's/lumo: X = nx_data(., .)/nx_data(., .) of 10 doubles/' \
      -e 's/lumo: nx_store(., ., X)/nx_store(., ., X) of 10 doubles/' \
      -e 's/lumo: c = nx_data(., 1)/one double column copied out/' \
      -e 's/lumo: V = .; nx_view(V, ., .)/view of 10 doubles made/' \
      -e 's/lumo: Y = V/X = V from a view of 10 doubles/' \
      -e 's/lumo: S = nx_sdata(., "s")/nx_sdata of a str10 column/' | bench_show
if have_numpy && python3 -c 'import pandas' >/dev/null 2>&1; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np, pandas as pd
n = int(sys.argv[1])
df = pd.DataFrame({f"x{k}": np.arange(n, dtype=float) + k for k in range(1, 11)})
def timed(op, f):
    r = f()
    del r
    t = time.perf_counter(); r = f(); s = time.perf_counter() - t
    print(f"row\t{op}\tpandas\t{s:.4f}")
    return r
def store():
    for k in range(10): df[f"x{k + 1}"] = X[:, k]
X = timed("nx_data(., .) of 10 doubles", lambda: df.to_numpy(copy=True))
timed("nx_store(., ., X) of 10 doubles", store)
del X
timed("one double column copied out", lambda: df["x1"].to_numpy(copy=True))
V = timed("view of 10 doubles made", lambda: df.values)
timed("X = V from a view of 10 doubles", lambda: np.array(V, copy=True))
del V, df
# Fixed-width bytes made into one object per value, as nx_sdata makes one string each.
b = np.full(n, b"abcdefghij", dtype="S10")
timed("nx_sdata of a str10 column", lambda: b.astype(object))
PY
fi
