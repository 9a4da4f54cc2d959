#!/usr/bin/env bash
# Old graph kinds over ten million values: graph7 x, bin(50) (two passes, no sort) beside
# numpy.histogram with 50 bins, and graph7 y, box (quartiles without a full sort, then the
# outside values) beside numpy's percentile, which sorts. Both Nexum runs are recorded only.
# Usage: bash bench/oldgraph_kinds.sh [values]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
m=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/ok.cpp" <<'CPP'
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"
#include "graphics/display_list/display_list.h"
static unsigned char quiet(void*, int code) { return code == 15 ? 1 : 0; }
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const long m = std::atol(argv[1]);
    if (!bench_data(m, 56)) return 1;
    bench_command("generate double x = mod(_n * 104729, 999983) / 3");
    bench_command("generate double y = mod(_n * 7919, 1000003) / 7");
    bench_command("graph7 x in 1/2, bin(50)");
    ginfo* gi = topgi();
    gi_set_renderer(gi, quiet, nullptr);
    gdl_set_renderer(quiet, nullptr, gi);
    std::printf("row\tgraph7 on 2 of 1e7 (fixed cost)\tNexum\t%.4f\n", bench_command("graph7 x in 1/2, bin(50)"));
    std::printf("row\thistogram, 50 bins, 1e7 values\tNexum\t%.4f\n", bench_command("graph7 x, bin(50)"));
    std::printf("row\tbox plot, 1e7 values\tNexum\t%.4f\n", bench_command("graph7 y, box"));
    return 0;
}
CPP
bench_build "$work/ok.cpp" "$work/ok" || exit 1
(cd "$work" && $bench_pin ./ok "$m") | grep -v '^obs was' | bench_show
if have_numpy; then
  $bench_pin $bench_py - "$m" <<'PY' | bench_show
import sys, time, numpy as np
m = int(sys.argv[1])
j = np.arange(1, m + 1, dtype=np.int64)
x = (j * 104729 % 999983) / 3
y = (j * 7919 % 1000003) / 7
a = time.perf_counter()
np.histogram(x, bins=50)
print(f"row\thistogram, 50 bins, 1e7 values\tnumpy\t{time.perf_counter() - a:.4f}")
a = time.perf_counter()
np.percentile(y, [25, 50, 75], method="averaged_inverted_cdf")
print(f"row\tbox plot, 1e7 values\tnumpy\t{time.perf_counter() - a:.4f}")
PY
fi
