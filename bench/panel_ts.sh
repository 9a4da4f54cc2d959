#!/usr/bin/env bash
# Times the panel and time-series accumulators beside peers doing the same sums in the same run:
#   _xtzw over 2,000 panels of 10 periods with 50 instruments, beside numpy building Z_i and the
#     three sums;
#   _varfstd over 100,000 observations, 3 equations, step 8, beside numpy's vectorised sum;
#   _kalman1 of an AR(2) state (r = 2) over 1 million observations, beside statsmodels' filter;
#   a _byobs block (an update with L. and a 5-column score) over 1 million observations, beside
#     an R for-loop of the same recursion.
# Each Nexum time is the command's own (set rmsg on). Usage: bash bench/panel_ts.sh
set -eu
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${BENCH_KEEP:-}" ] && trap - EXIT && echo "work: $work"

rmsg_rows() {   # rmsg_rows OP: the time of the run's last command line as a row
  awk -v op="$1" '/^r; t=/ {sub(/^r; t=/, ""); split($0, a, " "); t = a[1]} END {printf "row\t%s\tNexum\t%s\n", op, t}' | bench_show
}

# ---- _xtzw ------------------------------------------------------------------------------------
ops_xtzw="_xtzw 2,000 panels x 10, 50 instruments"
{
  echo "set matsize 100"
  echo "set obs 20000"
  echo "generate long pid = ceil(_n/10)"
  echo "generate long tt = _n - 10*(pid-1)"
  echo "generate byte tu = tt >= 3"
  echo "generate double y = mod(_n * 0.6180339887498949, 1)"
  echo "generate double x = mod(_n * 0.7548776662466927, 1)"
  zv=; ti=; lv=
  for t in 3 4 5 6 7 8 9 10; do for l in $(seq 2 $((t - 1))); do zv="$zv y"; ti="$ti $t"; lv="$lv $l"; done; done
  echo "local zv \"$zv\""
  echo "local ti \"$ti\""
  echo "local lv \"$lv\""
  echo "local ind \"$(printf 'x %.0s' $(seq 14))\""
  echo "local wv \"x y\""
  echo "set rmsg on"
  echo "_xtzw y, aname(A) zwname(ZW) zyname(ZY) hzname(HZ) hztname(HZT) zitname(ZIT) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) touse(tu) ivar(pid) tvar(tt) imax(2000) tmin(3) tmax(10) lags(1) zwords(36) indwords(14) wvmac(wv) wwords(2)"
} > "$work/xtzw.do"
bench_nexum < "$work/xtzw.do" | rmsg_rows "$ops_xtzw"
if have_numpy; then
  python3 - "$ops_xtzw" <<'PY' | bench_show
import sys, time
import numpy as np
op = sys.argv[1]
n = 20000
i = np.arange(1, n + 1, dtype=np.float64)
y = np.mod(i * 0.6180339887498949, 1).reshape(2000, 10)
x = np.mod(i * 0.7548776662466927, 1).reshape(2000, 10)
t0 = time.perf_counter()
P, T = 2000, 8
Z = np.zeros((P, T, 50))
k = 0
for t in range(3, 11):
    for l in range(2, t):
        Z[:, t - 3, k] = y[:, t - 1 - l]
        k += 1
Z[:, :, 36:] = x[:, 2:, None]
H = np.eye(T) - 0.5 * (np.eye(T, k=1) + np.eye(T, k=-1))
A = np.einsum('prk,rs,psi->ki', Z, H, Z, optimize=True)
ZY = np.einsum('prk,pr->k', Z, y[:, 2:])
W = np.stack([x[:, 2:], y[:, 2:]], axis=2)
ZW = np.einsum('prk,prm->km', Z, W)
print("row\t%s\tnumpy\t%.4f" % (op, time.perf_counter() - t0))
PY
fi

# ---- _varfstd ---------------------------------------------------------------------------------
ops_varf="_varfstd 100,000 obs, 3 equations, step 8"
{
  echo "set memory 200m"
  echo "set obs 100000"
  echo "generate double x1 = mod(_n * 0.6180339887498949, 1)"
  echo "generate double x2 = mod(_n * 0.7548776662466927, 1)"
  echo "generate byte tu = 1"
  echo "set seed 1"
  for l in 0 1 2 3 4 5 6 7; do echo "matrix B$l = matuniform(3, 3) / 3"; echo "matrix T$l = matuniform(3, 3)"; done
  echo "matrix V0 = matuniform(9, 9)"
  echo "matrix V = V0 * V0'"
  echo "matrix OMH = J(3, 4, 0)"
  echo "matrix OMH = OMH[1..3, 1..3]"
  echo "set rmsg on"
  echo "_varfstd x1 x2, qt(q1) zt(q2) btp(B) theta(T) omh(OMH) v2(V) tempa(q3) tempb(q4) tempc(q5) work(q6) touse(tu) constant(1) step(8) eqs(3) vcols(9)"
} > "$work/varf.do"
bench_nexum < "$work/varf.do" | rmsg_rows "$ops_varf"
if have_numpy; then
  python3 - "$ops_varf" <<'PY' | bench_show
import sys, time
import numpy as np
op = sys.argv[1]
n = 100000
i = np.arange(1, n + 1, dtype=np.float64)
z = np.column_stack([np.ones(n), np.mod(i * 0.6180339887498949, 1), np.mod(i * 0.7548776662466927, 1)])
rng = np.random.default_rng(1)
B = [rng.random((3, 3)) / 3 for _ in range(8)]
Th = [rng.random((3, 3)) for _ in range(8)]
V0 = rng.random((9, 9)); V = V0 @ V0.T
t0 = time.perf_counter()
Q = np.zeros((n, 3, 3, 3))
for l in range(8):
    a = z @ B[7 - l]
    Q += np.einsum('nc,rs->nrcs', a, Th[l])
Q = Q.reshape(n, 3, 9)
omh = np.einsum('nri,ij,nsj->rs', Q, V, Q, optimize=True)
print("row\t%s\tnumpy\t%.4f" % (op, time.perf_counter() - t0))
PY
fi

# ---- _kalman1 ---------------------------------------------------------------------------------
ops_kal="_kalman1 AR(2), 1,000,000 obs"
cat > "$work/kal.do" <<'DO'
set memory 400m
set obs 1000000
generate long t = _n
generate double y = mod(_n * 0.6180339887498949, 1) - 0.5
generate double yh = .
generate double ms = .
generate double lf = .
sort t
char _dta[_TStvar] t
matrix F = (0.6, 0.25 \ 1, 0)
matrix Q = (0.7, 0 \ 0, 0)
matrix H = (1 \ 0)
matrix R = (0.25)
matrix X = (0 \ 0)
matrix P = (1, 0 \ 0, 1)
matrix A = (0.1)
matrix colnames A = _cons
set rmsg on
_kalman1 yh ms lf : y F F Q A H X F R P
DO
bench_nexum < "$work/kal.do" | rmsg_rows "$ops_kal"
if python3 -c 'import statsmodels' >/dev/null 2>&1; then
  python3 - "$ops_kal" <<'PY' | bench_show
import sys, time
import numpy as np
from statsmodels.tsa.statespace.kalman_filter import KalmanFilter
op = sys.argv[1]
n = 1000000
i = np.arange(1, n + 1, dtype=np.float64)
y = np.mod(i * 0.6180339887498949, 1) - 0.5
t0 = time.perf_counter()
kf = KalmanFilter(k_endog=1, k_states=2, initialization="known", initial_state=np.zeros(2),
                  initial_state_cov=np.eye(2))
kf.bind(y.reshape(-1, 1))
kf["design"] = np.array([[1.0, 0.0]]); kf["obs_cov"] = np.array([[0.25]])
kf["transition"] = np.array([[0.6, 0.25], [1.0, 0.0]]); kf["selection"] = np.eye(2)
kf["state_cov"] = np.array([[0.7, 0.0], [0.0, 0.0]]); kf["obs_intercept"] = np.array([[0.1]])
res = kf.filter()
print("row\t%s\tnumpy\t%.4f" % (op, time.perf_counter() - t0))
PY
fi

# ---- _byobs -----------------------------------------------------------------------------------
ops_by="_byobs update with L. + 5-column score, 1,000,000 obs"
cat > "$work/by.do" <<'DO'
set memory 400m
set obs 1000000
generate long t = _n
sort t
char _dta[_TStvar] t
forvalues k = 1/4 {
    generate double x`k' = mod(_n * 0.6180339887498949 * `k', 1)
}
generate double y = 0
generate double s = .
matrix b = (0.1, 0.2, 0.3, 0.4, 1)
matrix colnames b = x1 x2 x3 x4 _cons
set rmsg on
_byobs {
  update y = 0.5*L.y + x1 if t > 1
  score s = b
}
DO
bench_nexum < "$work/by.do" | rmsg_rows "$ops_by"
if have_r; then
  Rscript -e "
n <- 1000000; i <- as.numeric(1:n)
x <- sapply(1:4, function(k) (i * 0.6180339887498949 * k) %% 1)
b <- c(0.1, 0.2, 0.3, 0.4); y <- numeric(n); s <- numeric(n)
t <- system.time(for (j in 1:n) {
  if (j > 1) y[j] <- 0.5 * y[j - 1] + x[j, 1]
  s[j] <- sum(x[j, ] * b) + 1
})[['elapsed']]
cat(sprintf('row\t%s\tR\t%.4f\n', '$ops_by', t))" | bench_show
fi
