#!/usr/bin/env bash
# Times a running sum by groups, `by g: generate double m = sum(x)` over 10 million
# observations sorted by g (1,000 groups), beside data.table's cumsum by g on one thread and
# numpy's cumulative sum less each group's start, all in the same run; each program builds the
# same columns (and Nexum a second double y, so that m no longer fits the records: the first
# call spreads them, as adding a variable to a dataset often does). Rows: the first call in the
# process after the sort, the calls after it (each after `drop m`), and the row-store limit:
# the same running sums as a plain C loop over the records (a group's sum starts again where g
# changes), stored into m.
# Usage: bash bench/bysum.sh [observations]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
op="by g: generate double m = sum(x), sorted by g, $n obs"
first="the same, the first call after the sort (m spreads the records)"
cat > "$work/by.cpp" <<'CPP'
#include <cstring>
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"
// The plain loop: g and x read from the records in order, the sum starting again where g
// changes (a missing x adds nothing), m written into its record.
static double limit()
{
    auto t0 = std::chrono::steady_clock::now();
    const int64_t w = recstride;
    const int x = sysfindvar("x"), g = sysfindvar("g"), m = sysfindvar("m");
    const char* px = xtraptr + mapi[x - 1];
    const char* pg = xtraptr + mapi[g - 1];
    char* pm = xtraptr + mapi[m - 1];
    double s = 0;
    float last = 0;
    for (int j = 0; j < nobs; ++j) {
        const int64_t r = mapj[j] * w;
        float gv;
        double xv;
        std::memcpy(&gv, pg + r, 4);
        std::memcpy(&xv, px + r, 8);
        if (j == 0 || gv != last) s = 0;
        last = gv;
        if (xv < misval) s += xv;
        std::memcpy(pm + r, &s, 8);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const long n = std::atol(argv[1]);
    if (!bench_data(n, 64)) return 1;
    const char* setup[] = {
        "generate double x = mod(_n * 0.6180339887498949, 1)",
        "generate g = floor(1000 * mod(_n * 0.7071067811865476, 1))",
        "generate double y = x",
        "sort g",
    };
    for (const char* l : setup)
        if (bench_command(l) < 0) { std::fprintf(stderr, "%s: failed\n", l); return 1; }
    const char* line = "by g: generate double m = sum(x)";
    for (int r = 0; r < 4; ++r) {
        if (r > 0 && bench_command("drop m") < 0) return 1;
        const double s = bench_command(line);
        if (s < 0) { std::fprintf(stderr, "%s: failed\n", line); return 1; }
        std::printf("row\t%s\tNexum\t%.4f\n", r == 0 ? argv[3] : argv[2], s);
    }
    for (int r = 0; r < 2; ++r) std::printf("row\t%s\tlimit\t%.4f\n", argv[2], limit());
    return 0;
}
CPP
bench_build "$work/by.cpp" "$work/by"
echo "a running sum by 1,000 groups over $n observations" >&2
(cd "$work" && ./by "$n" "$op" "$first") | grep -v "^obs was" | bench_show
if have_r && Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript -e "suppressMessages(library(data.table)); setDTthreads(1); n <- $n; i <- as.numeric(1:n)
DT <- data.table(x = (i * 0.6180339887498949) %% 1, g = floor(1000 * ((i * 0.7071067811865476) %% 1)))
setkey(DT, g)
for (r in 1:3) { t <- system.time(DT[, m := cumsum(x), by = g])[['elapsed']]; DT[, m := NULL]
  for (l in c('$op', '$first')) cat(sprintf('row\t%s\tR\t%.4f\n', l, t)) }" | bench_show
fi
if have_numpy; then
  python3 -c "
import numpy as np, time
n = $n
i = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(i * 0.6180339887498949, 1.0)
g = np.floor(1000 * np.mod(i * 0.7071067811865476, 1.0)).astype(np.float32)
o = np.argsort(g, kind='stable')
x = x[o]; g = g[o]
for r in range(3):
    t = time.perf_counter()
    c = np.cumsum(x)
    starts = np.flatnonzero(np.r_[True, g[1:] != g[:-1]])
    off = np.r_[0.0, c[starts[1:] - 1]]
    m = c - np.repeat(off, np.diff(np.r_[starts, n]))
    t = time.perf_counter() - t
    for l in ('$op', '$first'):
        print('row\t%s\tnumpy\t%.4f' % (l, t))" | bench_show
fi
