#!/usr/bin/env bash
# Two-stage least squares: _regress of y on five regressors (two endogenous) with eight
# instruments over N observations beside AER's ivreg; and _huber with group() beside
# sandwich's vcovCL on an lm fit of the same data.
#   bash bench/regiv.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
gens=()
for k in 1 2 3 4 5 6 7 8; do gens+=("=generate double z$k = mod(_n * $k * 0.6180339887498949, 1)"); done
gens+=("=generate double x1 = z1 + z2 + mod(_n * 0.5698402909980532, 1)")
gens+=("=generate double x2 = z3 - z4 + mod(_n * 0.7548776662466927, 1)")
ygen="=generate double y = x1 - x2 + z5 + 2*z6 - z7 + mod(_n * 0.4142135623730950, 1)"
rgen="=generate double e = y - x1 + x2 - z5 - 2*z6 + z7"
ggen="=generate double g = floor((_n - 1) / 100)"
onegen="=generate double one = 1"
ivlabel="2SLS, $n obs, 5 regressors, 8 instruments"
hlabel="_huber with group(), $n obs, 6 coefficients"
bench_commands "$n" 200 "=set matsize 100" "${gens[@]}" "$ygen" "$rgen" "$ggen" "$onegen" \
  "quietly _regress y x1 x2 z5 z6 z7 (z1-z8)" "=quietly _regress y x1 x2 z5 z6 z7" \
  "quietly _huber e one, group(g)" |
  sed -e "s/\tquietly _regress y x1 x2 z5 z6 z7 (z1-z8)\t/\t$ivlabel\t/" \
      -e "s/\tquietly _huber e one, group(g)\t/\t$hlabel\t/" | bench_show
if have_r; then
  Rscript - "$n" "$ivlabel" "$hlabel" <<'RS' | bench_show
suppressMessages({library(AER); library(sandwich)})
a <- commandArgs(TRUE); n <- as.numeric(a[1]); i <- as.numeric(seq_len(n))
d <- as.data.frame(sapply(1:8, function(k) (i * k * 0.6180339887498949) %% 1))
names(d) <- paste0("z", 1:8)
d$x1 <- d$z1 + d$z2 + (i * 0.5698402909980532) %% 1
d$x2 <- d$z3 - d$z4 + (i * 0.7548776662466927) %% 1
d$y <- d$x1 - d$x2 + d$z5 + 2 * d$z6 - d$z7 + (i * 0.4142135623730950) %% 1
d$g <- floor((i - 1) / 100)
t <- system.time(ivreg(y ~ x1 + x2 + z5 + z6 + z7 | z1 + z2 + z3 + z4 + z5 + z6 + z7 + z8, data = d))
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], t[["elapsed"]]))
f <- lm(y ~ x1 + x2 + z5 + z6 + z7, data = d)
t <- system.time(vcovCL(f, cluster = d$g, type = "HC0", cadjust = FALSE))
cat(sprintf("row\t%s\tR\t%.4f\n", a[3], t[["elapsed"]]))
RS
fi
