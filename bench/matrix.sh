#!/usr/bin/env bash
# Matrix expressions at matsize 800: a product, the LU and sweep inverses and the symmetric
# eigen decomposition and the eigenvalues (dgeev) of 800 x 800 matrices and the SVD of an 800 x 799 one (its columns must
# stay below matsize), beside numpy doing the same work.
# Each Nexum line is timed by the session itself (set rmsg), after the operands are made.
# Usage: bash bench/matrix.sh [size]   (default 800)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-800}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# operation label and the Nexum line for it, in pairs
ops=("product A*A, $n x $n" "matrix B = A*A"
     "inv(A) (LU), $n x $n" "matrix B = inv(A)"
     "invsym(S) (sweep), $n x $n" "matrix B = invsym(S)"
     "svd, $n x $((n - 1))" "matrix svd U w V = A1"
     "symeigen, $n x $n" "matrix symeigen X v = S"
     "eigenvalues (dgeev), $n x $n" "matrix eigenvalues re im = A")
{
  echo "set matsize $n"
  echo "set seed 1"
  echo "matrix A = matuniform($n, $n)"
  echo "matrix S = A*A' + I($n)"
  echo "matrix A1 = A[1...,1..$((n - 1))]"
  echo "set rmsg on"
  for ((k = 1; k < ${#ops[@]}; k += 2)); do echo "${ops[k]}"; done
} > "$work/m.do"
labels=$(for ((k = 0; k < ${#ops[@]}; k += 2)); do printf '%s\n' "${ops[k]}"; done)
bench_nexum < "$work/m.do" | awk -v labels="$labels" '
  BEGIN { nl = split(labels, l, "\n") }
  /^\. matrix (B|svd|symeigen|eigenvalues)/ { want = 1; next }
  want && sub(/^r; t=/, "") { split($0, a, " "); printf "row\t%s\tNexum\t%s\n", l[++k], a[1]; want = 0 }' | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time
import numpy as np
n = int(sys.argv[1])
rng = np.random.default_rng(1)
a = rng.random((n, n))
s = a @ a.T + np.eye(n)
for label, f in [(f"product A*A, {n} x {n}", lambda: a @ a), (f"inv(A) (LU), {n} x {n}", lambda: np.linalg.inv(a)),
                 (f"invsym(S) (sweep), {n} x {n}", lambda: np.linalg.inv(s)),
                 (f"svd, {n} x {n - 1}", lambda: np.linalg.svd(a[:, :n - 1])),
                 (f"symeigen, {n} x {n}", lambda: np.linalg.eigh(s)),
                 (f"eigenvalues (dgeev), {n} x {n}", lambda: np.linalg.eigvals(a))]:
    t = time.perf_counter(); f(); print(f"row\t{label}\tnumpy\t{time.perf_counter() - t:.4f}")
PY
fi
