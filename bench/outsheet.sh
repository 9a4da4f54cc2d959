#!/usr/bin/env bash
# outsheet of N observations by three variables (a long id, a double, a byte) to a comma-separated
# file, beside R's data.table fwrite on one thread and pandas' to_csv writing the same columns.
#   bash bench/outsheet.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_commands "$n" 40 "=generate long id = _n" "=generate double x = _n/7" "=generate byte k = mod(_n, 100)" \
  "outsheet using out.csv, comma replace" | sed "s/outsheet using out.csv, comma replace/outsheet $n x 3, comma/" | bench_show
if have_r && Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript - "$n" "$work/r.csv" <<'RS' | bench_show
suppressMessages(library(data.table))
a <- commandArgs(TRUE); n <- as.integer(a[1])
d <- data.table(id = seq_len(n), x = seq_len(n) / 7, k = seq_len(n) %% 100L)
t <- system.time(fwrite(d, a[2], nThread = 1))[["elapsed"]]
cat(sprintf("row\toutsheet %d x 3, comma\tR\t%.4f\n", n, t))
RS
fi
if have_numpy && python3 -c 'import pandas' >/dev/null 2>&1; then
  python3 - "$n" "$work/p.csv" <<'PY' | bench_show
import sys, time, numpy as np, pandas as pd
n = int(sys.argv[1])
j = np.arange(1, n + 1)
d = pd.DataFrame({"id": j.astype(np.int32), "x": j / 7, "k": (j % 100).astype(np.int8)})
t = time.perf_counter(); d.to_csv(sys.argv[2], index=False); t = time.perf_counter() - t
print(f"row\toutsheet {n} x 3, comma\tnumpy\t{t:.4f}")
PY
fi
