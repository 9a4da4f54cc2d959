#!/usr/bin/env bash
# generate and replace over many observations, run as commands through the dispatcher,
# beside R and numpy doing the same computations on vectors of doubles, and the row-store
# limit: the same arithmetic as a plain C loop over the records of the data area.
# Usage: bash bench/generate.sh [observations]   (default 10,000,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/gen.cpp" <<'CPP'
#include <cstring>
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"
static double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    long n = std::atol(argv[1]);
    if (!bench_data(n, 40)) return 1;
    const char* lines[] = {
        "generate double x = mod(_n, 100)",
        "generate double y = x*2 + 1",
        "generate z = x > 50",
        "count if x > 50",
        "replace y = y/2 - 3",
        "replace y = 1 if x > 50",
        "replace z = z + 1000",
        "count if x > .5",
    };
    for (const char* l : lines) {
        double s = bench_command(l);
        if (s < 0) std::fprintf(stderr, "%s: failed\n", l);
        else std::printf("row\t%s\tNexum\t%.4f\n", l, s);
    }
    // The row-store limit: the same work as a plain loop over the records of the data area.
    int64_t w = recstride;
    int32_t ox = mapi[0], oy = mapi[1];
    auto t0 = std::chrono::steady_clock::now();
    for (int j = 0; j < nobs; ++j) {
        char* r = xtraptr + mapj[j] * w;
        double x;
        std::memcpy(&x, r + ox, 8);
        double y = x * 2 + 1;
        std::memcpy(r + oy, &y, 8);
    }
    std::printf("row\tgenerate double y = x*2 + 1\tlimit\t%.4f\n", since(t0));
    t0 = std::chrono::steady_clock::now();
    long c = 0;
    for (int j = 0; j < nobs; ++j) {
        double x;
        std::memcpy(&x, xtraptr + mapj[j] * w + ox, 8);
        c += x > 50;
    }
    std::printf("row\tcount if x > 50\tlimit\t%.4f\n", since(t0));
    // replace z = z + 1000 of the float z: read, add in double, store the single.
    const int32_t oz = mapi[2];
    for (int r = 0; r < 3; ++r) {
        t0 = std::chrono::steady_clock::now();
        for (int j = 0; j < nobs; ++j) {
            char* p = xtraptr + mapj[j] * w + oz;
            float z;
            std::memcpy(&z, p, 4);
            z = static_cast<float>(static_cast<double>(z) + 1000);
            std::memcpy(p, &z, 4);
        }
        std::printf("row\treplace z = z + 1000\tlimit\t%.4f\n", since(t0));
    }
    for (int r = 0; r < 2; ++r) {
        double s = bench_command("replace z = z + 1000");
        if (s >= 0) std::printf("row\treplace z = z + 1000\tNexum\t%.4f\n", s);
    }
    if (c == 1) std::fprintf(stderr, " ");
    return 0;
}
CPP
bench_build "$work/gen.cpp" "$work/gen" || exit 1
echo "observations: $n" >&2
"$work/gen" "$n" | grep -v '^obs was' | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
def t(label, f):
    a = time.perf_counter(); f(); print(f"row\t{label}\tnumpy\t{time.perf_counter() - a:.4f}")
g = {}
t("generate double x = mod(_n, 100)", lambda: g.__setitem__("x", (np.arange(1, n + 1) % 100).astype(float)))
t("generate double y = x*2 + 1", lambda: g.__setitem__("y", g["x"] * 2 + 1))
t("generate z = x > 50", lambda: g.__setitem__("z", (g["x"] > 50).astype(np.int8)))
t("count if x > 50", lambda: np.count_nonzero(g["x"] > 50))
t("replace y = y/2 - 3", lambda: g.__setitem__("y", g["y"] / 2 - 3))
t("replace y = 1 if x > 50", lambda: g["y"].__setitem__(g["x"] > 50, 1.0))
t("replace z = z + 1000", lambda: g.__setitem__("z", g["z"].astype(np.int16) + 1000))
PY
else
  echo "numpy: not installed, skipped" >&2
fi
if have_r; then
  Rscript - "$n" <<'RS' | bench_show
n <- as.integer(commandArgs(TRUE)[1])
tm <- function(label, e) cat(sprintf("row\t%s\tR\t%.4f\n", label, system.time(e)[["elapsed"]]))
tm("generate double x = mod(_n, 100)", x <- as.double(seq_len(n) %% 100))
tm("generate double y = x*2 + 1", y <- x * 2 + 1)
tm("generate z = x > 50", z <- as.integer(x > 50))
tm("count if x > 50", k <- sum(x > 50))
tm("replace y = y/2 - 3", y <- y / 2 - 3)
tm("replace y = 1 if x > 50", y[x > 50] <- 1)
tm("replace z = z + 1000", z <- z + 1000L)
RS
else
  echo "R: not installed, skipped" >&2
fi
# A long expression of ten variables into a double made before (no record widened on the
# way), with one uniform() draw and without it, beside numpy's
# same sum and its draws alone.
gens=()
for k in 1 2 3 4 5 6 7 8 9 10; do gens+=("=generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
sumx="x1 + 2*x2 - x3 + .5*x4 + x5 - x6 + 3*x7 + x8 - 2*x9 + x10"
bench_commands "$n" 200 "${gens[@]}" "=generate double y = 0" "=generate double y0 = 0" "=set seed 1" "replace y = $sumx + uniform()" \
  "replace y0 = $sumx" |
  sed -e "s/\treplace y = .*\tNexum/\treplace y = x1 + 2*x2 ... + x10 + uniform()\tNexum/" \
      -e "s/\treplace y0 = .*\tNexum/\treplace y = x1 + 2*x2 ... + x10\tNexum/" | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
x = [None] + [np.mod(i * k * 0.6180339887498949, 1) for k in range(1, 11)]
rng = np.random.default_rng(1)
def t(label, f):
    a = time.perf_counter(); f(); print(f"row\t{label}\tnumpy\t{time.perf_counter() - a:.4f}")
e = lambda: x[1] + 2*x[2] - x[3] + .5*x[4] + x[5] - x[6] + 3*x[7] + x[8] - 2*x[9] + x[10]
t("replace y = x1 + 2*x2 ... + x10 + uniform()", lambda: e() + rng.random(n))
t("replace y = x1 + 2*x2 ... + x10", e)
t("uniform draws alone", lambda: rng.random(n))
PY
fi
