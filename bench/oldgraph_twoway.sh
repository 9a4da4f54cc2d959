#!/usr/bin/env bash
# Old two-way graphs: graph7 y x over a million points beside R's plot() into a PostScript
# device (once as the console runs it, drawing its screen image too, once only recorded), and weighted box statistics of ten million values
# (one index sort, then one pass) beside numpy's percentile of the same values.
# Usage: bash bench/oldgraph_twoway.sh [points] [values]   (defaults 1,000,000 and 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
m=${2:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/og.cpp" <<'CPP'
#include <chrono>
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"
#include "engine/data/data.h"
#include "graphics/display_list/display_list.h"
#include "graphics/oldgraph/quart.h"
static unsigned char quiet(void*, int code) { return code == 15 ? 1 : 0; }
int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const long n = std::atol(argv[1]), m = std::atol(argv[2]);
    if (!bench_data(n, 48)) return 1;
    bench_command("generate double x = mod(_n * 104729, 999983) / 3");
    bench_command("generate double y = mod(_n * 7919, 1000003) / 7");
    double s = bench_command("graph7 y x");
    std::printf("row\tgraph7 y x, 1e6 points\tNexum\t%.4f\n", s);
    // The same graph recorded, without the screen image the console keeps of it.
    ginfo* gi = topgi();
    gi_set_renderer(gi, quiet, nullptr);
    gdl_set_renderer(quiet, nullptr, gi);
    s = bench_command("graph7 y x");
    std::printf("row\tgraph7 y x, 1e6 points, recorded only\tNexum\t%.4f\n", s);
    if (!bench_data(m, 40)) return 1;
    bench_command("generate double x = mod(_n * 104729, 999983) / 3");
    bench_command("generate double w = 1 + mod(_n, 7)");
    bench_command("summarize x [aw=w] in 1/2");   // leaves the weight clause compiled
    const auto t0 = std::chrono::steady_clock::now();
    boxstat b;
    column_box(sysfindvar("x"), 1, static_cast<int>(m), 0, &b);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("row\tweighted quartiles, 1e7 values, sort included\tNexum\t%.4f\n", t);
    std::fprintf(stderr, "quartiles %g %g %g\n", b.v[1], b.v[2], b.v[3]);
    return 0;
}
CPP
bench_build "$work/og.cpp" "$work/og" || exit 1
(cd "$work" && $bench_pin ./og "$n" "$m") | grep -v '^obs was' | bench_show
if have_r; then
  $bench_pin Rscript -e '
    n <- as.numeric(commandArgs(TRUE)[1]); j <- 1:n
    x <- (j * 104729 %% 999983) / 3; y <- (j * 7919 %% 1000003) / 7
    f <- tempfile(fileext = ".ps")
    t <- system.time({ postscript(f); plot(x, y); dev.off() })[["elapsed"]]
    unlink(f)
    cat(sprintf("row\tgraph7 y x, 1e6 points\tR\t%.4f\n", t))' "$n" | bench_show
fi
if have_numpy; then
  $bench_pin $bench_py - "$m" <<'PY' | bench_show
import sys, time, numpy as np
m = int(sys.argv[1])
j = np.arange(1, m + 1, dtype=np.int64)
x = (j * 104729 % 999983) / 3
a = time.perf_counter()
np.percentile(x, [25, 50, 75], method="averaged_inverted_cdf")
print(f"row\tweighted quartiles, 1e7 values, sort included\tnumpy\t{time.perf_counter() - a:.4f}")
PY
fi
