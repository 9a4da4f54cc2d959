#!/usr/bin/env bash
# Reading and writing one variable over all observations through the data accessors
# (store / nexum_data by variable and observation, and the one-variable cursor), beside a
# plain numpy column of the same length when numpy is installed.
# Usage: bash bench/data_access.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/access.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "engine/data/data.h"
#include "engine/interp/interp.h"
static double secs(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}
int main(int argc, char** argv)
{
    long n = std::atol(argv[1]);
    totalmemory = static_cast<uint64_t>(n) * 40 + (1 << 20);
    if (news_alloc()) return 1;
    const int types[] = {nx_byte, nx_int, nx_long, nx_float, nx_double};
    for (int t : types) {
        nvar = 0;
        nobs = 0;
        if (addvar("x", t) || set_obs_u(static_cast<double>(n))) return 1;
        auto t0 = std::chrono::steady_clock::now();
        for (int j = 1; j <= nobs; ++j) store(1, j, j % 100);
        double w = secs(t0);
        t0 = std::chrono::steady_clock::now();
        double s = 0;
        for (int j = 1; j <= nobs; ++j) s += nexum_data(1, j);
        double r = secs(t0);
        t0 = std::chrono::steady_clock::now();
        var_cursor c = varcursor(1);
        double s2 = 0;
        for (int j = 1; j <= nobs; ++j) s2 += nxget(c.type, c.at(j));
        double rc = secs(t0);
        if (s != s2) std::fprintf(stderr, "sums differ\n");
        std::printf("row\twrite %ld %s values\tNexum\t%.4f\n", n, exvtype(t), w);
        std::printf("row\tsum %ld %s values (nexum_data)\tNexum\t%.4f\n", n, exvtype(t), r);
        std::printf("row\tsum %ld %s values (cursor)\tNexum\t%.4f\n", n, exvtype(t), rc);
    }
    return 0;
}
CPP
bench_build "$work/access.cpp" "$work/access" || exit 1
echo "observations: $n" >&2
"$work/access" "$n" | grep -v '^obs was' | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
x = np.empty(n)
t = time.perf_counter(); x[:] = np.arange(1, n + 1) % 100; w = time.perf_counter() - t
t = time.perf_counter(); s = x.sum(); r = time.perf_counter() - t
print(f"row\twrite {n} double values\tnumpy\t{w:.4f}")
print(f"row\tsum {n} double values (cursor)\tnumpy\t{r:.4f}")
PY
fi
