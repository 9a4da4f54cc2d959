#!/usr/bin/env bash
# encode, decode, expand and assert over many observations, run as commands through the
# dispatcher, beside numpy and R factorising the same strings.
# Usage: bash bench/encode.sh [observations] [distinct strings]   (default 1,000,000 and 50,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
k=${2:-50000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "observations: $n, distinct strings: $k" >&2
bench_commands "$n" 40 "generate str8 s = string(mod(_n*7919, $k))" "encode s, gen(n)" "decode n, gen(t)" \
  "assert s == t" "count if n == 1" "drop if mod(_n, 2)" "expand 2" |
  sed 's/\tencode s, gen(n)\t/\tencode s (R: factor, numpy: unique)\t/' | bench_show
if have_numpy; then
  python3 - "$n" "$k" <<'PY' | bench_show
import sys, time, numpy as np
n, k = int(sys.argv[1]), int(sys.argv[2])
s = (np.arange(1, n + 1) * 7919 % k).astype(str)
a = time.perf_counter(); u, codes = np.unique(s, return_inverse=True)
print(f"row\tencode s (R: factor, numpy: unique)\tnumpy\t{time.perf_counter() - a:.4f}")
PY
else
  echo "numpy: not installed, skipped"
fi
if have_r; then
  Rscript - "$n" "$k" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.integer(a[1]); k <- as.integer(a[2])
s <- as.character((seq_len(n) * 7919) %% k)
cat(sprintf("row\tencode s (R: factor, numpy: unique)\tR\t%.4f\n", system.time(f <- factor(s))[["elapsed"]]))
RS
else
  echo "R: not installed, skipped"
fi
