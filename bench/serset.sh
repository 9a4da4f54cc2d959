#!/usr/bin/env bash
# Sersets over many observations of two doubles, beside numpy doing the same work: making one
# (the records written to a file), made sorted, loaded back as the data, and the point hit
# test over a million points.
# Usage: bash bench/serset.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/ser.cpp" <<'CPP'
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    long n = std::atol(argv[1]);
    if (!bench_data(n, 40)) return 1;
    bench_command("generate double y = mod(_n * 7919, 1000003) / 7");
    bench_command("generate double x = mod(_n * 104729, 999983) / 3");
    const char* lines[] = {
        "serset create y x",
        "serset create y x, sort(x)",
        "serset use, clear",
    };
    for (const char* l : lines) {
        double s = bench_command(l);
        if (s < 0) std::fprintf(stderr, "%s: failed\n", l);
        else std::printf("row\t%s\tNexum\t%.4f\n", l, s);
    }
    // The hit test over the first million points of a serset; the point is found last.
    bench_command("serset create y x in 1/1000000");
    double s = bench_command("local v : serset onpoints 0 1 -1 -1 0.5 0.5 0 0");
    std::printf("row\t: serset onpoints, 1e6 points\tNexum\t%.4f\n", s);
    return 0;
}
CPP
bench_build "$work/ser.cpp" "$work/ser" || exit 1
echo "observations: $n" >&2
(cd "$work" && $bench_pin ./ser "$n") | grep -v '^obs was' | bench_show
if have_numpy; then
  (cd "$work" && $bench_pin $bench_py - "$n") <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
j = np.arange(1, n + 1, dtype=np.int64)
y = (j * 7919 % 1000003) / 7
x = (j * 104729 % 999983) / 3
def t(label, f):
    a = time.perf_counter(); r = f(); print(f"row\t{label}\tnumpy\t{time.perf_counter() - a:.4f}"); return r
t("serset create y x", lambda: np.column_stack((y, x)).tofile("a.bin"))
t("serset create y x, sort(x)", lambda: np.column_stack((y, x))[np.argsort(x, kind="stable")].tofile("b.bin"))
t("serset use, clear", lambda: np.fromfile("a.bin").reshape(-1, 2))
ym, xm = y[:1000000], x[:1000000]
t(": serset onpoints, 1e6 points",
  lambda: np.flatnonzero((np.abs(ym + 1) <= 0.25) & (np.abs(xm + 1) <= 0.25))[:1])
PY
else
  echo "numpy: not installed, skipped" >&2
fi
