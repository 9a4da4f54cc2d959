#!/usr/bin/env bash
# Times _robust with a cluster variable over 1 million observations (two coefficients,
# 10,000 clusters in scattered order) beside R's sandwich::vcovCL on the least-squares fit of
# the same columns, in the same run. Only the variance is timed, not the fit.
# Usage: bash bench/robust.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_i = frac(i * golden ratio), e_i = frac(i * 0.7548776662) - 0.5, c_i = 1 + (i * 7919 mod 10000).
cat > "$work/rb.do" <<DO
set memory 400m
set obs $n
generate double x = mod(_n * 0.6180339887498949, 1)
generate double e = mod(_n * 0.7548776662466927, 1) - 0.5
generate long c = 1 + mod(_n * 7919, 10000)
matrix input D = (1, -.5 \ -.5, .3)
matrix rownames D = x _cons
matrix colnames D = x _cons
matrix V = D
set rmsg on
_robust e, variance(V) cluster(c)
matrix V = D
_robust e, variance(V) cluster(c)
matrix V = D
_robust e, variance(V)
DO
echo "_robust over $n observations"
bench_nexum < "$work/rb.do" | awk '
  /^\. _robust e, variance\(V\) cluster/ {what = "_robust, cluster, 10,000 clusters"}
  /^\. _robust e, variance\(V\)$/ {what = "_robust, no design"}
  /^r; t=/ && what != "" {sub(/^r; t=/, ""); split($0, a, " "); printf "row\t%s\tNexum\t%s\n", what, a[1]; what = ""}' | bench_show
if have_r && Rscript -e 'library(sandwich)' >/dev/null 2>&1; then
  Rscript -e "suppressMessages(library(sandwich)); n <- $n; i <- as.numeric(1:n)
x <- (i * 0.6180339887498949) %% 1; y <- (i * 0.7548776662466927) %% 1 - 0.5; cl <- 1 + (i * 7919) %% 10000
fit <- lm(y ~ x)
for (r in 1:2) { t <- system.time(V <- vcovCL(fit, cluster = cl, type = 'HC0'))[['elapsed']]
  cat(sprintf('row\t%s\tR\t%.4f\n', '_robust, cluster, 10,000 clusters', t)) }
t <- system.time(V <- vcovHC(fit, type = 'HC0'))[['elapsed']]
cat(sprintf('row\t%s\tR\t%.4f\n', '_robust, no design', t))" | bench_show
fi
