#!/usr/bin/env bash
# anova y g / s|g t g*t, repeated(t): 600 subjects in 6 groups, 4 levels of t (2,400
# observations, 635 design columns), beside R's aov with an Error(s) stratum.
#   bash bench/anova_repeated.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=2400
label="anova y g / s|g t g*t, repeated(t), 600 subjects"
bench_commands "$n" 10 "=set matsize 800" "=generate double t = mod(_n - 1, 4) + 1" \
  "=generate double subj = floor((_n - 1) / 4)" "=generate double g = mod(subj, 6) + 1" \
  "=generate double s = floor(subj / 6) + 1" \
  "=generate double y = g + t + mod(subj * 0.6180339887498949, 1) + mod(_n * 0.4142135623730950, 1)" \
  "anova y g / s|g t g*t, repeated(t)" |
  sed "s#\tanova y g / s.g t g\*t, repeated(t)\t#\t$label\t#" | bench_show
if have_r; then
  Rscript - "$label" <<'R' | bench_show
args <- commandArgs(TRUE)
i <- 1:2400
subj <- floor((i - 1) / 4)
t <- factor((i - 1) %% 4 + 1); g <- factor(subj %% 6 + 1); s <- factor(subj)
y <- as.numeric(g) + as.numeric(t) + (subj * 0.6180339887498949) %% 1 + (i * 0.4142135623730950) %% 1
el <- system.time(summary(aov(y ~ g * t + Error(s))))[["elapsed"]]
cat(sprintf("row\t%s\tR\t%.4f\n", args[1], el))
R
fi
