#!/usr/bin/env bash
# Compiling an expression once and evaluating it per observation, and over blocks of
# observations (the work of generate y = x*2 + 1 without the command around it), beside
# numpy's y = x*2 + 1.
# Usage: bash bench/expr_eval.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/eval.cpp" <<'CPP'
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"
static double secs(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}
int main(int argc, char** argv)
{
    long n = std::atol(argv[1]);
    totalmemory = static_cast<uint64_t>(n) * 24 + (1 << 20);
    if (news_alloc()) return 1;
    if (addvar("x", nx_double) || addvar("y", nx_double) || set_obs_u(static_cast<double>(n))) return 1;
    i_nvar = nvar;
    for (int j = 1; j <= nobs; ++j) store(1, j, j % 100);
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    const char* texts[] = {"x*2 + 1", "(x - 50)^2 / 3", "cond(x > 50, x, -x)", "\"a\" + \"b\" == \"ab\""};
    for (const char* t : texts) {
        static char line[256];
        std::snprintf(line, sizeof line, "%s", t);
        settok(line);
        initialize_compexp_xeq();
        if (compexp(&wepgm, 0, 0, 0)) return 1;
        auto t0 = std::chrono::steady_clock::now();
        for (int j = 1; j <= nobs; ++j) store(2, j, xeq(&wepgm, j));
        double s = secs(t0);
        std::printf("row\tcompiled %s, evaluated per observation\tNexum\t%.4f\n", t, s);
        xblock blk(&wepgm);
        if (!blk.ok()) continue;
        t0 = std::chrono::steady_clock::now();
        int js[xblock_obs];
        double out[xblock_obs];
        for (int j0 = 1; j0 <= nobs; j0 += xblock_obs) {
            int m = std::min(xblock_obs, nobs - j0 + 1);
            for (int i = 0; i < m; ++i) js[i] = j0 + i;
            blk.run(js, m, out);
            for (int i = 0; i < m; ++i) store(2, j0 + i, out[i]);
        }
        s = secs(t0);
        std::printf("row\tcompiled %s, evaluated in blocks\tNexum\t%.4f\n", t, s);
    }
    return 0;
}
CPP
bench_build "$work/eval.cpp" "$work/eval" || exit 1
echo "observations: $n" >&2
"$work/eval" "$n" | grep -v '^obs was' | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
x = (np.arange(1, n + 1) % 100).astype(float)
t = time.perf_counter(); y = x * 2 + 1; s = time.perf_counter() - t
print(f"row\tcompiled x*2 + 1, evaluated per observation\tnumpy\t{s:.4f}")
PY
fi
