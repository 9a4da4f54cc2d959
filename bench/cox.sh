#!/usr/bin/env bash
# Times cox with ten covariates on 1 million observations with tied failure times (Breslow
# and Efron) beside R's coxph on the same data, in the same run; and cox with one tvc
# variable on 20,000 observations (quadratic by design) beside coxph with tt().
# Usage: bash bench/cox.sh [observations] [tvc observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
ntvc=${2:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_j = frac(i * sqrt(p_j)) - 1/2 for the first ten primes p_j; t = 1 + mod(i * 7919, 200) (200 distinct times),
# dead unless mod(i, 5) == 0.
gen() {
  echo "set obs $1"
  j=0
  for p in 2 3 5 7 11 13 17 19 23 29; do
    j=$((j + 1))
    echo "generate double x$j = mod(_n * sqrt($p), 1) - .5"
  done
  echo "generate double t = 1 + mod(_n * 7919, 200)"
  echo "generate byte d = mod(_n, 5) != 0"
}
{
  echo "set memory 2g"
  echo "set matsize 400"
  gen "$n"
  echo "set rmsg on"
  echo "quietly cox t x1-x10, dead(d) breslow"
  echo "quietly cox t x1-x10, dead(d) efron"
  echo "set rmsg off"
  echo "drop _all"
  gen "$ntvc"
  echo "set rmsg on"
  echo "quietly cox t x1, tvc(x2) dead(d) efron"
} > "$work/cox.do"
bench_nexum < "$work/cox.do" | awk -v n="$n" -v nt="$ntvc" '
  /^\. quietly cox/ {op = $0; next}
  /^r; t=/ && op != "" {sub(/^r; t=/, ""); split($0, a, " ");
    if (op ~ /tvc/) name = "cox tvc(x2) efron, " nt " obs";
    else if (op ~ /breslow/) name = "cox t x1-x10 breslow, " n " obs";
    else name = "cox t x1-x10 efron, " n " obs";
    printf "row\t%s\tNexum\t%s\n", name, a[1]; op = ""}' | bench_show
if have_r; then
  Rscript - "$n" "$ntvc" <<'R' | bench_show
suppressMessages(library(survival))
a <- commandArgs(TRUE); n <- as.integer(a[1]); nt <- as.integer(a[2])
gen <- function(n) {
  i <- 1:n
  d <- data.frame(t = 1 + (i * 7919) %% 200, d = as.integer(i %% 5 != 0))
  p <- c(2, 3, 5, 7, 11, 13, 17, 19, 23, 29)
  for (j in 1:10) d[[paste0("x", j)]] <- (i * sqrt(p[j])) %% 1 - .5
  d
}
d <- gen(n)
f <- Surv(t, d) ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10
for (m in c("breslow", "efron")) {
  s <- system.time(coxph(f, data = d, ties = m))[["elapsed"]]
  cat(sprintf("row\tcox t x1-x10 %s, %d obs\tR\t%.3f\n", m, n, s))
}
d <- gen(nt)
s <- system.time(coxph(Surv(t, d) ~ x1 + tt(x2), data = d, ties = "efron",
                       tt = function(x, t, ...) x * t))[["elapsed"]]
cat(sprintf("row\tcox tvc(x2) efron, %d obs\tR\t%.3f\n", nt, s))
R
fi
