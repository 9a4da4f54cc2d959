#!/usr/bin/env bash
# Lumo's own Fourier transform beside numpy.fft.ifft (the same positive exponent; numpy also
# divides by n) on 2^20 complex elements, and the GHK simulator with derivatives at m = 5, 10
# and 20 with 1,000 draws, its probabilities printed beside scipy's multivariate normal cdf of
# the same problems (scipy's time is printed for scale: it computes no derivatives).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_fft_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy && python3 -c 'import scipy' >/dev/null 2>&1; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
from scipy.stats import multivariate_normal

n = 2 ** 20
k = np.arange(n)
h = np.sin((k % 1000003) * 0.7) + 1j * np.cos((k % 999983) * 0.3)
t0 = time.perf_counter(); H = np.fft.ifft(h)
print("row\tFFT of 2^20 complex elements\tnumpy\t%.4f" % (time.perf_counter() - t0))
for m in (5, 10, 20):
    x = 0.5 + 0.1 * np.arange(m)
    V = np.eye(m) + 0.3 * (np.eye(m, k=1) + np.eye(m, k=-1))
    t0 = time.perf_counter(); p = multivariate_normal.cdf(x, mean=np.zeros(m), cov=V)
    t = time.perf_counter() - t0
    print("scipy multivariate normal cdf, m = %d: probability %.6f" % (m, p))
    print("row\tGHK with derivatives, m = %d, 1,000 draws\tnumpy\t%.4f" % (m, t))
PY
fi
