#!/usr/bin/env bash
# _datasignature over many observations of 10 double variables (default and fast), beside
# numpy hashing the same bytes: a CRC of the whole block beside the default, a vectorised
# word sum beside fast.
# Usage: bash bench/datasig.sh [observations]   (default 10,000,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "observations: $n, 10 double variables (80 bytes each)" >&2
gens=("=generate double x1 = _n * 0.5")
for k in 2 3 4 5 6 7 8 9 10; do gens+=("=generate double x$k = x1 + $((k - 1))"); done
bench_commands "$n" 100 "${gens[@]}" "_datasignature" "_datasignature, fast" | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, zlib, numpy as np
n = int(sys.argv[1])
x1 = np.arange(1, n + 1) * 0.5
a = np.stack([x1 + k for k in range(10)], axis=1)
b = a.tobytes()
t = time.perf_counter(); zlib.crc32(b)
print(f"row\t_datasignature\tnumpy\t{time.perf_counter() - t:.4f}")
t = time.perf_counter(); w = np.frombuffer(b, dtype=np.uint32); s = int(w.sum(dtype=np.uint64)) & 0xFFFFFFFF
print(f"row\t_datasignature, fast\tnumpy\t{time.perf_counter() - t:.4f}")
PY
else
  echo "numpy: not installed, skipped"
fi
