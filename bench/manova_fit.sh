#!/usr/bin/env bash
# manova y1 y2 y3 = a b a*b (a 20 levels, b 5: 126 columns) over N observations beside R's
# summary(manova(cbind(y1, y2, y3) ~ a * b)) with each of its four tests.
#   bash bench/manova_fit.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
label="manova y1 y2 y3 = a b a*b, 20 x 5 levels, $n obs"
bench_commands "$n" 100 "=set matsize 400" "=generate double a = mod(_n * 7, 20)" \
  "=generate double b = mod(floor(_n / 20), 5)" \
  "=generate double y1 = a + b + mod(_n * 0.6180339887498949, 1)" \
  "=generate double y2 = a - b + mod(_n * 0.4142135623730950, 1)" \
  "=generate double y3 = b + mod(_n * 0.7320508075688772, 1)" "manova y1 y2 y3 = a b a*b, nomanova" |
  sed "s/\tmanova y1 y2 y3 = a b a\*b, nomanova\t/\t$label\t/" | bench_show
if have_r; then
  Rscript - "$n" "$label" <<'R' | bench_show
args <- commandArgs(TRUE)
n <- as.numeric(args[1])
i <- 1:n
a <- factor((i * 7) %% 20); b <- factor(floor(i / 20) %% 5)
y1 <- as.numeric(a) + as.numeric(b) + (i * 0.6180339887498949) %% 1
y2 <- as.numeric(a) - as.numeric(b) + (i * 0.4142135623730950) %% 1
y3 <- as.numeric(b) + (i * 0.7320508075688772) %% 1
t <- system.time({
  fit <- manova(cbind(y1, y2, y3) ~ a * b)
  for (tt in c("Pillai", "Wilks", "Hotelling-Lawley", "Roy")) summary(fit, test = tt)
})[["elapsed"]]
cat(sprintf("row\t%s\tR\t%.4f\n", args[2], t))
R
fi
