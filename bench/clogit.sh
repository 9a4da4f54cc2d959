#!/usr/bin/env bash
# _clogit on N observations in groups of 10 with two positives each (the recursion path) and
# five covariates, beside survival's clogit(method = "exact") in R on the same values, in the
# same run; best of `runs`.
# Usage: bash bench/clogit.sh [observations] [runs]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
runs=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
op="_clogit, $n obs, groups of 10, 2 positives, k = 5"
# x_j = frac(i * sqrt(j + 10)) - 1/2; y = 1 at the 2nd and 7th of each group, the positives'
# x shifted by frac(i * sqrt(j + 30)) - .3 so that the coefficients are not zero.
{
  echo "set memory 1g"
  echo "set obs $n"
  echo "generate long g = ceil(_n / 10)"
  echo "generate byte y = mod(_n, 10) == 2 | mod(_n, 10) == 7"
  for j in 1 2 3 4 5; do
    echo "generate double x$j = mod(_n * sqrt($j + 10), 1) - .5 + .2 * y * (mod(_n * sqrt($j + 30), 1) - .3)"
  done
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do
    echo "_clogit y x1-x5, group(g) nolog nodisplay"
  done
} > "$work/clogit.do"
bench_nexum < "$work/clogit.do" | awk -v op="$op" '
  /^\. _clogit/ {t = 1; next}
  /^r; t=/ && t {sub(/^r; t=/, ""); split($0, a, " "); if (best == "" || a[1] < best) best = a[1]; t = 0}
  END {if (best != "") printf "row\t%s\tNexum\t%s\n", op, best}' | bench_show
if have_r; then
  Rscript - "$n" "$runs" "$op" <<'RS' | bench_show
suppressPackageStartupMessages(library(survival))
a <- commandArgs(TRUE); n <- as.numeric(a[1]); runs <- as.integer(a[2])
i <- as.numeric(seq_len(n))
d <- data.frame(g = ceiling(i / 10), y = as.integer(i %% 10 == 2 | i %% 10 == 7))
for (j in 1:5) d[[paste0("x", j)]] <- (i * sqrt(j + 10)) %% 1 - .5 + .2 * d$y * ((i * sqrt(j + 30)) %% 1 - .3)
best <- Inf
for (r in seq_len(runs)) {
  t <- system.time(clogit(y ~ x1 + x2 + x3 + x4 + x5 + strata(g), data = d, method = "exact"))[["elapsed"]]
  best <- min(best, t)
}
cat(sprintf("row\t%s\tR\t%.4f\n", a[3], best))
RS
fi
