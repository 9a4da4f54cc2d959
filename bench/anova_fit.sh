#!/usr/bin/env bash
# anova y a b a*b (a 20 levels, b 5: 126 columns) over N observations beside R's
# anova(lm(y ~ a * b)) and, when installed, statsmodels' anova_lm of the same model.
#   bash bench/anova_fit.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
label="anova y a b a*b, 20 x 5 levels, $n obs"
bench_commands "$n" 100 "=set matsize 400" "=generate double a = mod(_n * 7, 20)" \
  "=generate double b = mod(_n * 3, 5)" \
  "=generate double y = a + b + mod(_n * 0.6180339887498949, 1)" "anova y a b a*b, nooutput" |
  sed "s/\tanova y a b a\*b, nooutput\t/\t$label\t/" | bench_show
if have_r; then
  Rscript - "$n" "$label" <<'R' | bench_show
args <- commandArgs(TRUE)
n <- as.numeric(args[1])
i <- 1:n
a <- factor((i * 7) %% 20); b <- factor((i * 3) %% 5)
y <- as.numeric(a) + as.numeric(b) + (i * 0.6180339887498949) %% 1
t <- system.time(anova(lm(y ~ a * b)))[["elapsed"]]
cat(sprintf("row\t%s\tR\t%.4f\n", args[2], t))
R
fi
if python3 -c 'import statsmodels' >/dev/null 2>&1; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np, pandas as pd
import statsmodels.formula.api as smf
from statsmodels.stats.anova import anova_lm
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
d = pd.DataFrame({"a": np.mod(i * 7, 20), "b": np.mod(i * 3, 5)})
d["y"] = d.a + d.b + np.mod(i * 0.6180339887498949, 1)
t = time.perf_counter()
anova_lm(smf.ols("y ~ C(a) * C(b)", data=d).fit())
print(f"row\t{label}\tpandas\t{time.perf_counter() - t:.4f}")
PY
fi
