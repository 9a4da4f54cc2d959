#!/usr/bin/env bash
# Times summarize of 10 million doubles beside R's mean() plus sd() and numpy's mean() plus
# std(): the first call in the process after the data are made, a later call, and again once
# the dataset holds 12 doubles (the peers' column as before; the first call after the 12 are
# made is a row of its own, whose peer is the calls after it); then tabulate of 10 million
# observations holding 3,000 values beside R's table() and pandas' value_counts(); then
# summarize with analytic weights beside R's weighted.mean() and the weighted variance and
# numpy's average() twice; then tabulate of a float holding 1,000 whole numbers beside
# data.table's count by group (one thread), numpy's bincount() and pandas' value_counts(), all
# in the same run. Each program builds the same columns. The row-store limit of the summarize
# rows: the same sums as a plain C loop over the records (the values, and weights, gathered
# through the map, then the two compensated passes); of the tabulate of 1,000 values: the
# counts of the whole numbers read from the records, in a table indexed by value. A plain line
# gives the first touch of a fresh block the size of summarize's copy, by a plain C loop.
# Usage: bash bench/summarize.sh [observations]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sum="summarize (mean + sd) of $n doubles"
first="summarize, the first call in a process, $n obs"
tab="tabulate of $n obs, 3,000 values"
wide="summarize x of a 12-double dataset, $n obs"
widefirst="the same, the first call after the 12 are made"
wsum="summarize x [aweight = w], $n obs"
tab1k="tabulate g of $n obs, 1,000 values (a float)"
cat > "$work/su.cpp" <<'CPP'
#include <cmath>
#include <cstring>
#include <vector>
#include "bench/commands.h"
#include "engine/base/text.h"
#include "engine/interp/subsystem.h"
#include "engine/numerics/numerics.h"
#include "subsystems/subsystems.h"
// The plain loop: x gathered from the records through the map into a buffer already touched,
// then the first pass (compensated sum, extremes, count) and the second (squared deviations).
// Weighted: w gathered beside x where both are usable, the weighted sums of both passes.
static double limit(std::vector<double>& buf, double* sd, std::vector<double>* wbuf = nullptr)
{
    auto t0 = std::chrono::steady_clock::now();
    const int64_t w = recstride;
    const char* base = xtraptr + mapi[0];
    const char* wbase = wbuf ? xtraptr + mapi[sysfindvar("w") - 1] : nullptr;
    size_t m = 0;
    for (int j = 0; j < nobs; ++j) {
        double x, wt = 1;
        std::memcpy(&x, base + mapj[j] * w, 8);
        if (wbase) std::memcpy(&wt, wbase + mapj[j] * w, 8);
        if (x < misval && wt < misval && wt != 0) {
            if (wbuf) (*wbuf)[m] = wt;
            buf[m++] = x;
        }
    }
    compsum s, sw;
    double mn = misval, mx = -misval;
    for (size_t i = 0; i < m; ++i) {
        if (wbuf) {
            sw.add((*wbuf)[i]);
            s.add((*wbuf)[i] * buf[i]);
        } else {
            s.add(buf[i]);
        }
        if (buf[i] < mn) mn = buf[i];
        if (buf[i] > mx) mx = buf[i];
    }
    const double mean = s.value() / (wbuf ? sw.value() : static_cast<double>(m));
    compsum s2;
    for (size_t i = 0; i < m; ++i) {
        const double d = buf[i] - mean;
        s2.add(wbuf ? (*wbuf)[i] * (d * d) : d * d);
    }
    *sd = std::sqrt(s2.value() / static_cast<double>(m - 1)) + mn + mx;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
// The plain count of the float g's whole numbers 0..999 read from the records, in a table
// indexed by value.
static double count_limit(long long* sink)
{
    auto t0 = std::chrono::steady_clock::now();
    std::vector<long long> cnt(1000);
    const int64_t w = recstride;
    const char* base = xtraptr + mapi[sysfindvar("g") - 1];
    for (int j = 0; j < nobs; ++j) {
        float g;
        std::memcpy(&g, base + mapj[j] * w, 4);
        ++cnt[static_cast<size_t>(g)];
    }
    *sink += cnt[7];
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const long n = std::atol(argv[1]);
    if (!bench_data(n, 112)) return 1;
    auto row = [](const char* op, const char* peer, double s) {
        if (s < 0) std::fprintf(stderr, "%s: failed\n", op);
        else std::printf("row\t%s\tNexum\t%.4f\n", op, s), std::fflush(stdout);
        (void)peer;
    };
    auto lim = [](const char* op, double s) { std::printf("row\t%s\tlimit\t%.4f\n", op, s); };
    if (bench_command("generate double x = mod(_n * 0.6180339887498949, 1)") < 0) return 1;
    if (bench_command("generate double k = 1 + mod(_n * 7919, 3000)") < 0) return 1;
    row(argv[2], "", bench_command("summarize x"));
    for (int r = 0; r < 2; ++r) row(argv[3], "", bench_command("summarize x"));
    std::vector<double> buf(static_cast<size_t>(n));
    double sink = 0;
    for (int r = 0; r < 2; ++r) lim(argv[3], limit(buf, &sink));
    for (int r = 0; r < 2; ++r) row(argv[4], "", bench_command("quietly tabulate k"));
    // The weighted summary and the table of 1,000 values; their variables go again before the
    // 12 doubles are made.
    if (bench_command("generate double w = 1 + mod(_n * 0.7548776662466927, 1)") < 0) return 1;
    for (int r = 0; r < 3; ++r) row(argv[7], "", bench_command("summarize x [aweight = w]"));
    std::vector<double> wbuf(static_cast<size_t>(n));
    for (int r = 0; r < 2; ++r) lim(argv[7], limit(buf, &sink, &wbuf));
    if (bench_command("generate g = floor(1000 * mod(_n * 0.7071067811865476, 1))") < 0) return 1;
    for (int r = 0; r < 3; ++r) row(argv[8], "", bench_command("quietly tabulate g"));
    long long counted = 0;
    for (int r = 0; r < 2; ++r) lim(argv[8], count_limit(&counted));
    if (bench_command("drop w g") < 0) return 1;
    for (int v = 3; v <= 12; ++v) {
        char line[80];
        std::snprintf(line, sizeof line, "generate double x%d = x + %d", v, v);
        if (bench_command(line) < 0) { std::fprintf(stderr, "%s: failed\n", line); return 1; }
    }
    row(argv[6], "", bench_command("summarize x"));
    for (int r = 0; r < 2; ++r) row(argv[5], "", bench_command("summarize x"));
    for (int r = 0; r < 2; ++r) lim(argv[5], limit(buf, &sink));
    // What the first call's fresh scratch block costs this machine by itself: a fresh block of
    // the copy's size, written once a page (the kernel clears each page first), as a plain line.
    {
        const size_t bytes = static_cast<size_t>(n) * 8;
        auto t0 = std::chrono::steady_clock::now();
        char* p = static_cast<char*>(big_alloc(bytes));
        if (p) {
            for (size_t i = 0; i < bytes; i += 4096) p[i] = 1;
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("the first touch of a fresh block of %zu MB (plain C)   %.3f s\n", bytes >> 20, t);
            sink += p[bytes / 2];
            std::free(p);
        }
    }
    if (sink == 1 || counted == 1) std::fprintf(stderr, " ");
    return 0;
}
CPP
bench_build "$work/su.cpp" "$work/su"
echo "summarize and tabulate over $n observations" >&2
(cd "$work" && ./su "$n" "$first" "$sum" "$tab" "$wide" "$widefirst" "$wsum" "$tab1k") | grep -v "^obs was" | bench_show
if have_r; then
  Rscript -e "n <- $n; ls <- '$sum'; lt <- '$tab'; i <- as.numeric(1:n); x <- (i * 0.6180339887498949) %% 1; k <- 1 + (i * 7919) %% 3000
for (r in 1:2) { t <- system.time({m <- mean(x); s <- sd(x)})[['elapsed']]; for (l in c(ls, '$first', '$wide')) cat(sprintf('row\t%s\tR\t%.4f\n', l, t)) }
for (r in 1:2) { t <- system.time(tk <- table(k))[['elapsed']]; cat(sprintf('row\t%s\tR\t%.4f\n', lt, t)) }
w <- 1 + (i * 0.7548776662466927) %% 1
for (r in 1:3) { t <- system.time({m <- weighted.mean(x, w); v <- sum(w * (x - m)^2) / sum(w) * n / (n - 1)})[['elapsed']]
  cat(sprintf('row\t%s\tR\t%.4f\n', '$wsum', t)) }
if (requireNamespace('data.table', quietly = TRUE)) { suppressMessages(library(data.table)); setDTthreads(1)
  DT <- data.table(g = floor(1000 * ((i * 0.7071067811865476) %% 1)))
  for (r in 1:3) { t <- system.time(cg <- DT[, .N, keyby = g])[['elapsed']]; cat(sprintf('row\t%s\tR\t%.4f\n', '$tab1k', t)) } }" | bench_show
fi
if have_numpy; then
  python3 -c "
import numpy as np, time
n = $n
i = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(i * 0.6180339887498949, 1.0)
k = 1 + np.mod(i * 7919, 3000)
for r in range(2):
    t = time.perf_counter(); m = x.mean(); s = x.std(ddof=1); t = time.perf_counter() - t
    for l in ('$sum', '$first', '$wide'):
        print('row\t%s\tnumpy\t%.4f' % (l, t))
w = 1 + np.mod(i * 0.7548776662466927, 1.0)
for r in range(3):
    t = time.perf_counter(); m = np.average(x, weights=w); v = np.average((x - m) ** 2, weights=w) * n / (n - 1); t = time.perf_counter() - t
    print('row\t$wsum\tnumpy\t%.4f' % t)
g = np.floor(1000 * np.mod(i * 0.7071067811865476, 1.0)).astype(np.float32)
gi = g.astype(np.int32)
for r in range(3):
    t = time.perf_counter(); c = np.bincount(gi); t = time.perf_counter() - t
    print('row\t$tab1k\tnumpy\t%.4f' % t)
try:
    import pandas as pd
    sk = pd.Series(k)
    for r in range(2):
        t = time.perf_counter(); vc = sk.value_counts(); t = time.perf_counter() - t
        print('row\t$tab\tpandas\t%.4f' % t)
    sg = pd.Series(g)
    for r in range(3):
        t = time.perf_counter(); vc = sg.value_counts(); t = time.perf_counter() - t
        print('row\t$tab1k\tpandas\t%.4f' % t)
except ImportError:
    pass" | bench_show
fi
