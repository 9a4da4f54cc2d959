#!/usr/bin/env bash
# _logit and _probit on N observations and 10 regressors, and _mlogit with 4 outcomes and
# 10 regressors, beside R's glm (binomial logit and probit) and statsmodels' Logit, Probit and
# MNLogit (shown in the numpy column) on the same values, in the same run; best of `runs`.
# Usage: bash bench/ml12.sh [observations] [runs]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
runs=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_j = frac(i * sqrt(3 j + 2)) - 1/2; the binary outcome is frac(i * sqrt(53)) below
# invlogit(.3 + .4 x1 - .3 x2 + .2 x3); the 4-outcome one is 1 + floor(4 frac(i * sqrt(59) +
# .3 x1 - .2 x2)).
{
  echo "set memory 2g"
  echo "set obs $n"
  for j in 1 2 3 4 5 6 7 8 9 10; do
    echo "generate double x$j = mod(_n * sqrt(3 * $j + 2), 1) - .5"
  done
  echo "generate byte y = mod(_n * sqrt(53), 1) < invlogit(.3 + .4 * x1 - .3 * x2 + .2 * x3)"
  echo "generate byte y4 = 1 + floor(4 * mod(_n * sqrt(59) + .3 * x1 - .2 * x2 + 10, 1))"
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do
    echo "_logit y x1-x10, nolog nocoef"
    echo "_probit y x1-x10, nolog nocoef"
    echo "_mlogit y4 x1-x10, nolog notable"
  done
} > "$work/ml12.do"
bench_nexum < "$work/ml12.do" | awk -v n="$n" '
  /^\. _logit/ {c = "_logit"; next}
  /^\. _probit/ {c = "_probit"; next}
  /^\. _mlogit/ {c = "_mlogit"; next}
  /^r; t=/ && c != "" {sub(/^r; t=/, ""); split($0, a, " "); if (!(c in best) || a[1] < best[c]) best[c] = a[1]; c = ""}
  END {
    printf "row\t_logit, %d obs, k = 10\tNexum\t%s\n", n, best["_logit"]
    printf "row\t_probit, %d obs, k = 10\tNexum\t%s\n", n, best["_probit"]
    printf "row\t_mlogit, %d obs, 4 outcomes, k = 10\tNexum\t%s\n", n, best["_mlogit"]
  }' | bench_show
if have_r; then
  Rscript - "$n" "$runs" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1]); runs <- as.integer(a[2])
i <- as.numeric(seq_len(n))
d <- data.frame(row.names = NULL, i = i)
for (j in 1:10) d[[paste0("x", j)]] <- (i * sqrt(3 * j + 2)) %% 1 - .5
d$y <- as.integer((i * sqrt(53)) %% 1 < plogis(.3 + .4 * d$x1 - .3 * d$x2 + .2 * d$x3))
f <- y ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10
for (link in c("logit", "probit")) {
  best <- Inf
  for (r in seq_len(runs)) best <- min(best, system.time(glm(f, family = binomial(link), data = d))[["elapsed"]])
  cat(sprintf("row\t_%s, %d obs, k = 10\tR\t%.4f\n", link, n, best))
}
RS
fi
if python3 -c 'import statsmodels' >/dev/null 2>&1; then
  python3 - "$n" "$runs" <<'PY' | bench_show
import sys, time
import numpy as np
import statsmodels.api as sm
n, runs = int(sys.argv[1]), int(sys.argv[2])
i = np.arange(1, n + 1, dtype=float)
X = np.column_stack([np.mod(i * np.sqrt(3 * j + 2), 1) - .5 for j in range(1, 11)] + [np.ones(n)])
p = 1 / (1 + np.exp(-(.3 + .4 * X[:, 0] - .3 * X[:, 1] + .2 * X[:, 2])))
y = (np.mod(i * np.sqrt(53), 1) < p).astype(float)
y4 = 1 + np.floor(4 * np.mod(i * np.sqrt(59) + .3 * X[:, 0] - .2 * X[:, 1] + 10, 1))
for name, model, yy, label in [("logit", sm.Logit, y, "_logit, %d obs, k = 10"),
                               ("probit", sm.Probit, y, "_probit, %d obs, k = 10"),
                               ("mlogit", sm.MNLogit, y4, "_mlogit, %d obs, 4 outcomes, k = 10")]:
    best = float("inf")
    for r in range(runs):
        t = time.perf_counter()
        model(yy, X).fit(method="newton", disp=False)
        best = min(best, time.perf_counter() - t)
    print("row\t%s\tnumpy\t%.4f" % (label % n, best))
PY
fi
