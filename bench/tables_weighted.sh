#!/usr/bin/env bash
# Times tables with weights and if clauses, a two-way table, summarize, detail and a group
# mean by `by` over 10 million observations beside numpy (and pandas for the group mean) in the
# same run, each program building the same columns: tabulate of a float holding 1,000 whole
# numbers with analytic weights (numpy's bincount with weights), with frequency weights 1 to 3,
# under an if clause on a byte and on a double (bincount of the selection); tabulate of 100 x 20
# values (bincount of a joined key); summarize, detail (numpy's percentiles, the moments and the
# extremes); a group mean in two steps, sorted by g (bincount's sums over counts spread back
# through g, pandas' transform of the mean). numpy's group codes are made before its timing.
# The plain table of g comes first, as the row store's pace for reading one value a record.
# limit: the same counts (the two-way table's too), sums, running sums and group means as plain
# C loops over the records of the data area (g's whole numbers used as indexes, no checks), in
# a process of their own.
# The records are 58 bytes wide: the columns timed and four that only widen them.
# Usage: bash bench/tables_weighted.sh [observations]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain="quietly tabulate g"
aw="quietly tabulate g [aweight = w]"
fw="quietly tabulate g [fweight = f]"
iff="quietly tabulate g if f == 2"
ifw="quietly tabulate g if w > 1.5"
ab="quietly tabulate a b"
det="quietly summarize x, detail"
gm1="by g: generate double mm = sum(x)"
gm2="by g: replace mm = mm[_N]/_N"
echo "tables with weights and if clauses, summarize, detail, a group mean; $n observations of 58 bytes" >&2
three() { local l; for l in "$@"; do printf '%s\n' "$l" "$l" "$l"; done; }
mapfile -t lines < <(three "$plain" "$aw" "$fw" "$iff" "$ifw" "$ab" "$det")
# Records of 58 bytes, as users' datasets have: the six columns timed (23 bytes) and two more
# doubles, a long and a str15 that the commands do not read.
pad=("=generate double y = mod(_n * 0.3819660112501051, 1)" "=generate double z = mod(_n * 0.5698402909980532, 1)"
  "=generate long id = _n" "=generate str15 s = \"k\" + string(mod(_n, 1000))")
bench_commands "$n" 112 \
  "=generate double x = mod(_n * 0.6180339887498949, 1)" \
  "=generate g = floor(1000 * mod(_n * 0.7071067811865476, 1))" \
  "=generate double w = 1 + mod(_n * 0.7548776662466927, 1)" \
  "=generate byte f = 1 + mod(_n, 3)" \
  "=generate byte a = 1 + mod(_n * 7919, 100)" \
  "=generate byte b = 1 + mod(_n * 104729, 20)" \
  "${pad[@]}" \
  "${lines[@]}" \
  "=sort g" "$gm1" "$gm2" "=drop mm" "$gm1" "$gm2" "=drop mm" "$gm1" "$gm2" | bench_show
cat > "$work/limit.cpp" <<'CPP'
#include <cstring>
#include <vector>
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"
static const char* at(const char* name) { return xtraptr + mapi[sysfindvar(name) - 1]; }
template <class T>
static T get(const char* p, int64_t r)
{
    T v;
    std::memcpy(&v, p + r, sizeof v);
    return v;
}
// Times f three times as rows of the operation op.
template <class F>
static void rows(const char* op, F f)
{
    for (int r = 0; r < 3; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        const double check = f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("row\t%s\tlimit\t%.4f\n", op, s);
        if (check == -1) std::fprintf(stderr, " ");
    }
}
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (!bench_data(std::atol(argv[1]), 112)) return 1;
    // The same records as the commands': 58 bytes.
    const char* setup[] = {
        "generate double x = mod(_n * 0.6180339887498949, 1)",
        "generate g = floor(1000 * mod(_n * 0.7071067811865476, 1))",
        "generate double w = 1 + mod(_n * 0.7548776662466927, 1)",
        "generate byte f = 1 + mod(_n, 3)",
        "generate byte a = 1 + mod(_n * 7919, 100)",
        "generate byte b = 1 + mod(_n * 104729, 20)",
        "generate double y = mod(_n * 0.3819660112501051, 1)",
        "generate double z = mod(_n * 0.5698402909980532, 1)",
        "generate long id = _n",
        "generate str15 s = \"k\" + string(mod(_n, 1000))",
    };
    for (const char* l : setup)
        if (bench_command(l) < 0) { std::fprintf(stderr, "%s: failed\n", l); return 1; }
    int64_t wd = recstride;
    const char *pg = at("g"), *pw = at("w"), *pf = at("f"), *px = at("x");
    std::vector<double> s(1000);
    // a count or sum by g's value, a: the amount for observation j's record r
    const auto by_g = [&](auto a) {
        std::fill(s.begin(), s.end(), 0.0);
        for (int j = 0; j < nobs; ++j) {
            const int64_t r = mapj[j] * wd;
            s[static_cast<int>(get<float>(pg, r))] += a(r);
        }
        return s[1];
    };
    rows(argv[2], [&] { return by_g([](int64_t) { return 1.0; }); });
    rows(argv[3], [&] { return by_g([&](int64_t r) { return get<double>(pw, r); }); });
    rows(argv[4], [&] { return by_g([&](int64_t r) { return static_cast<double>(get<signed char>(pf, r)); }); });
    rows(argv[5], [&] { return by_g([&](int64_t r) { return get<signed char>(pf, r) == 2 ? 1.0 : 0.0; }); });
    rows(argv[6], [&] { return by_g([&](int64_t r) { return get<double>(pw, r) > 1.5 ? 1.0 : 0.0; }); });
    // the two-way counts: a and b, bytes of 1 to 100 and 1 to 20, as the index of a cell
    const char *pa = at("a"), *pb = at("b");
    std::vector<double> ab(101 * 21);
    rows(argv[8], [&] {
        std::fill(ab.begin(), ab.end(), 0.0);
        for (int j = 0; j < nobs; ++j) {
            const int64_t r = mapj[j] * wd;
            ab[get<signed char>(pa, r) * 21 + get<signed char>(pb, r)] += 1;
        }
        return ab[22];
    });
    // the group mean sorted by g: each run of one value of g found, x summed over it (a missing
    // x adds nothing), then the sum over the run's length written into mm
    if (bench_command("sort g") < 0 || bench_command("generate double mm = 0") < 0) return 1;
    wd = recstride;   // mm may have widened the records
    pg = at("g");
    px = at("x");
    char* pm = xtraptr + mapi[sysfindvar("mm") - 1];
    // the running sum of x within each run of one value of g (a missing x adds nothing)
    rows(argv[9], [&] {
        double sum = 0;
        float v = 0;
        for (int a = 0; a < nobs; ++a) {
            const float ga = get<float>(pg, mapj[a] * wd);
            if (a == 0 || ga != v) sum = 0, v = ga;
            if (const double xv = get<double>(px, mapj[a] * wd); xv < misval) sum += xv;
            std::memcpy(pm + mapj[a] * wd, &sum, 8);
        }
        return get<double>(pm, 0);
    });
    rows(argv[7], [&] {
        for (int a = 0; a < nobs;) {
            const float v = get<float>(pg, mapj[a] * wd);
            double sum = 0;
            int e = a;
            do
                if (const double xv = get<double>(px, mapj[e] * wd); xv < misval) sum += xv;
            while (++e < nobs && get<float>(pg, mapj[e] * wd) == v);
            const double mean = sum / (e - a);
            for (; a < e; ++a) std::memcpy(pm + mapj[a] * wd, &mean, 8);
        }
        return get<double>(pm, 0);
    });
    return 0;
}
CPP
bench_build "$work/limit.cpp" "$work/limit"
(cd "$work" && ./limit "$n" "$plain" "$aw" "$fw" "$iff" "$ifw" "$gm2" "$ab" "$gm1") | grep -v "^obs was" | bench_show
if have_numpy; then
  python3 - "$n" "$plain" "$aw" "$fw" "$iff" "$ifw" "$ab" "$det" "$gm2" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1]); plain, aw, fw, iff, ifw, ab, det, gm = sys.argv[2:]
i = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(i * 0.6180339887498949, 1.0)
g = np.floor(1000 * np.mod(i * 0.7071067811865476, 1.0)).astype(np.float32)
w = 1 + np.mod(i * 0.7548776662466927, 1.0)
k = np.arange(1, n + 1, dtype=np.int64)
f = (1 + k % 3).astype(np.int8)
a = (1 + (k * 7919) % 100).astype(np.intp)
b = (1 + (k * 104729) % 20).astype(np.intp)
gi = g.astype(np.intp)
def row(op, fn, peer="numpy"):
    for r in range(3):
        t = time.perf_counter(); fn(); t = time.perf_counter() - t
        print(f"row\t{op}\t{peer}\t{t:.4f}", flush=True)
row(plain, lambda: np.bincount(gi))
row(aw, lambda: np.bincount(gi, weights=w))
row(fw, lambda: np.bincount(gi, weights=f))
row(iff, lambda: np.bincount(gi[f == 2]))
row(ifw, lambda: np.bincount(gi[w > 1.5]))
row(ab, lambda: np.bincount(a * 21 + b))
def detail():
    p = np.percentile(x, [1, 5, 10, 25, 50, 75, 90, 95, 99])
    m = x.mean(); d = x - m; d2 = d * d
    return p, d2.sum(), (d2 * d).sum(), (d2 * d2).sum(), x.min(), x.max()
row(det, detail)
o = np.argsort(g, kind="stable"); gs = gi[o]; xs = x[o]
row(gm, lambda: (np.bincount(gs, weights=xs) / np.bincount(gs))[gs])
try:
    import pandas as pd
    df = pd.DataFrame({"g": g[o], "x": xs})
    row(gm, lambda: df.groupby("g")["x"].transform("mean"), "pandas")
except ImportError:
    pass
PY
fi
