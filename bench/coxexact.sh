#!/usr/bin/env bash
# Times cox with the exact tie methods (exactp, exactm) and five covariates on 20,000
# observations with tie groups of about six beside R's coxph(ties = "exact") on the same data,
# in the same run. The exact partial likelihood walks the whole risk set of every tie group.
# Usage: bash bench/coxexact.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_j = frac(i * sqrt(p_j)) - 1/2 for the first five primes p_j; t = 1 + mod(i * 7919, n / 6)
# (about six records a time), dead unless mod(i, 5) == 0.
{
  echo "set memory 200m"
  echo "set obs $n"
  j=0
  for p in 2 3 5 7 11; do
    j=$((j + 1))
    echo "generate double x$j = mod(_n * sqrt($p), 1) - .5"
  done
  echo "generate double t = 1 + mod(_n * 7919, $((n / 6)))"
  echo "generate byte d = mod(_n, 5) != 0"
  echo "set rmsg on"
  echo "quietly cox t x1-x5, dead(d) exactp"
  echo "quietly cox t x1-x5, dead(d) exactm"
} > "$work/coxexact.do"
bench_nexum < "$work/coxexact.do" | awk -v n="$n" '
  /^\. quietly cox/ {op = $0; next}
  /^r; t=/ && op != "" {sub(/^r; t=/, ""); split($0, a, " ");
    name = (op ~ /exactp/) ? "cox t x1-x5 exactp, " n " obs" : "cox t x1-x5 exactm, " n " obs";
    printf "row\t%s\tNexum\t%s\n", name, a[1]; op = ""}' | bench_show
if have_r; then
  Rscript - "$n" <<'R' | bench_show
suppressMessages(library(survival))
n <- as.integer(commandArgs(TRUE)[1])
i <- 1:n
d <- data.frame(t = 1 + (i * 7919) %% (n %/% 6), d = as.integer(i %% 5 != 0))
p <- c(2, 3, 5, 7, 11)
for (j in 1:5) d[[paste0("x", j)]] <- (i * sqrt(p[j])) %% 1 - .5
s <- system.time(coxph(Surv(t, d) ~ x1 + x2 + x3 + x4 + x5, data = d, ties = "exact"))[["elapsed"]]
cat(sprintf("row\tcox t x1-x5 exactp, %d obs\tR\t%.3f\n", n, s))
R
fi
