#!/usr/bin/env bash
# factor_cmd8 beside numpy and R on the same data, in the same run: principal factors of 20
# variables over a million observations (numpy: corrcoef and eigh) and maximum likelihood with
# three factors (R: factanal).
# Usage: bash bench/factor.sh
set -eu
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_k at observation i = frac(i * c_(k mod 3)) + frac(i * golden ratio * k + k / 7): three
# common factors and a term of its own.
cat > "$work/fa.do" <<'DO'
set memory 1g
set obs 1000000
forvalues k = 1/20 {
    local c = cond(mod(`k', 3) == 0, 0.4142135623730951, cond(mod(`k', 3) == 1, 0.7320508075688772, 0.2360679774997897))
    quietly generate double x`k' = mod(_n * `c', 1) + mod(_n * 0.6180339887498949 * `k' + `k' / 7, 1)
}
set rmsg on
quietly factor_cmd8 x1-x20
quietly factor_cmd8 x1-x20, ml factors(3) nolog
DO
(cd "$work" && bench_nexum < fa.do) | awk '
  /^\. quietly factor_cmd8 x1-x20$/ {w = "factor pf, 20 vars x 1e6"; next}
  /^\. quietly factor_cmd8 x1-x20, ml/ {w = "factor ml 3 factors, 20 vars x 1e6"; next}
  w != "" && sub(/^r; t=/, "") {split($0, a, " "); printf "row\t%s\tNexum\t%s\n", w, a[1]; w = ""}' | bench_show
if have_numpy; then
  python3 -c "
import time
import numpy as np
i = np.arange(1, 1000001, dtype=np.float64)[:, None]
k = np.arange(1, 21, dtype=np.float64)[None, :]
c = np.where(k % 3 == 0, 0.4142135623730951, np.where(k % 3 == 1, 0.7320508075688772, 0.2360679774997897))
X = np.mod(i * c, 1.0) + np.mod(i * 0.6180339887498949 * k + k / 7, 1.0)
t = time.perf_counter()
R = np.corrcoef(X, rowvar=False)
np.linalg.eigh(R - np.diag(1 / np.diag(np.linalg.inv(R))))
t = time.perf_counter() - t
print('row\tfactor pf, 20 vars x 1e6\tnumpy\t%.4f' % t)" | bench_show
fi
if have_r; then
  Rscript --vanilla -e '
i <- 1:1000000
X <- sapply(1:20, function(k) {
  c <- if (k %% 3 == 0) 0.4142135623730951 else if (k %% 3 == 1) 0.7320508075688772 else 0.2360679774997897
  (i * c) %% 1 + (i * 0.6180339887498949 * k + k / 7) %% 1
})
t <- system.time(factanal(X, factors = 3))[["elapsed"]]
cat(sprintf("row\tfactor ml 3 factors, 20 vars x 1e6\tR\t%.4f\n", t))' | bench_show
fi
