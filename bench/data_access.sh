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
        std::printf("%-8s store %6.2f ns  nexum_data %6.2f ns  cursor %6.2f ns  per value (sum %g %g)\n",
                    exvtype(t), 1e9 * w / n, 1e9 * r / n, 1e9 * rc / n, s, s2);
    }
    return 0;
}
CPP
bench_build "$work/access.cpp" "$work/access" || exit 1
echo "observations: $n"
"$work/access" "$n" | grep -v '^obs was'
if have_numpy; then
  python3 - "$n" <<'PY'
import sys, time, numpy as np
n = int(sys.argv[1])
x = np.empty(n)
t = time.perf_counter(); x[:] = np.arange(1, n + 1) % 100; w = time.perf_counter() - t
t = time.perf_counter(); s = x.sum(); r = time.perf_counter() - t
print(f"numpy    write {1e9*w/n:6.2f} ns  sum {1e9*r/n:6.2f} ns  per value")
PY
fi
