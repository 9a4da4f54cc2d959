#!/usr/bin/env bash
# Matrix expressions at matsize 800: a product, the LU and sweep inverses and the symmetric
# eigen decomposition and the eigenvalues (dgeev) of 800 x 800 matrices and the SVD of an 800 x 799 one (its columns must
# stay below matsize), beside numpy doing the same work.
# Each Nexum line is timed as a whole run minus a run that only makes the operands.
# Usage: bash bench/matrix.sh [size]   (default 800)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-800}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
setup="set matsize $n
set seed 1
matrix A = matuniform($n, $n)
matrix S = A*A' + I($n)"
run() {   # run LABEL LINE: Nexum's time for LINE after the setup
  printf '%s\n' "$setup" > "$work/base.do"
  printf '%s\n%s\n' "$setup" "$2" > "$work/op.do"
  local t0 t1 t2
  t0=$(date +%s.%N); "$NEXUM" -q < "$work/base.do" >/dev/null 2>&1
  t1=$(date +%s.%N); "$NEXUM" -q < "$work/op.do" >/dev/null 2>&1
  t2=$(date +%s.%N)
  awk -v l="$1" -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN{printf "%-28s %8.3f s\n", l, (c-b)-(b-a)}'
}
echo "Nexum ($n x $n)"
run "product A*A" "matrix B = A*A"
run "inv(A) (LU)" "matrix B = inv(A)"
run "invsym(S) (sweep)" "matrix B = invsym(S)"
run "matrix svd (n x n-1)" "matrix A1 = A[1...,1..$((n - 1))]
matrix svd U w V = A1"
run "matrix symeigen" "matrix symeigen X v = S"
run "matrix eigenvalues" "matrix eigenvalues re im = A"
if have_numpy; then
  echo "numpy"
  python3 - "$n" <<'PY'
import sys, time
import numpy as np
n = int(sys.argv[1])
rng = np.random.default_rng(1)
a = rng.random((n, n))
s = a @ a.T + np.eye(n)
for label, f in [("product A*A", lambda: a @ a), ("inv(A) (LU)", lambda: np.linalg.inv(a)),
                 ("invsym(S)", lambda: np.linalg.inv(s)), ("svd (n x n-1)", lambda: np.linalg.svd(a[:, :n - 1])),
                 ("eigh", lambda: np.linalg.eigh(s)),
                 ("eigvals (dgeev)", lambda: np.linalg.eigvals(a))]:
    t = time.perf_counter(); f(); print("%-28s %8.3f s" % (label, time.perf_counter() - t))
PY
fi
