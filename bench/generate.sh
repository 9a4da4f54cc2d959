#!/usr/bin/env bash
# generate and replace over many observations, run as commands through the dispatcher,
# beside R and numpy doing the same computations on vectors of doubles.
# Usage: bash bench/generate.sh [observations]   (default 10,000,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/gen.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output_state.h"
int main(int argc, char** argv)
{
    long n = std::atol(argv[1]);
    totalmemory = static_cast<uint64_t>(n) * 40 + (1 << 22);
    if (news_alloc() || set_obs_u(static_cast<double>(n))) return 1;
    const char* lines[] = {
        "generate double x = mod(_n, 100)",
        "generate double y = x*2 + 1",
        "generate z = x > 50",
        "replace y = y/2 - 3",
        "replace y = 1 if x > 50",
        "replace z = z + 1000",
        "count if x > .5",
    };
    s_outlev = 3;
    for (const char* l : lines) {
        static char buf[256];
        std::snprintf(buf, sizeof buf, "%s", l);
        settok(buf);
        setcmd();
        auto t0 = std::chrono::steady_clock::now();
        int rc = selreq();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("nexum  %-34s %7.3f s%s\n", l, s, rc ? "  (failed)" : "");
    }
    return 0;
}
CPP
bench_build "$work/gen.cpp" "$work/gen" || exit 1
echo "observations: $n"
"$work/gen" "$n" | grep -v '^obs was'
if have_numpy; then
  python3 - "$n" <<'PY'
import sys, time, numpy as np
n = int(sys.argv[1])
def t(label, f):
    a = time.perf_counter(); f(); print(f"numpy  {label:<34} {time.perf_counter() - a:7.3f} s")
g = {}
t("x = mod(_n, 100)", lambda: g.__setitem__("x", (np.arange(1, n + 1) % 100).astype(float)))
t("y = x*2 + 1", lambda: g.__setitem__("y", g["x"] * 2 + 1))
t("z = x > 50", lambda: g.__setitem__("z", (g["x"] > 50).astype(np.int8)))
t("y = y/2 - 3", lambda: g.__setitem__("y", g["y"] / 2 - 3))
t("y = 1 if x > 50", lambda: g["y"].__setitem__(g["x"] > 50, 1.0))
t("z = z + 1000 (int16)", lambda: g.__setitem__("z", g["z"].astype(np.int16) + 1000))
t("count if x > .5", lambda: int(np.count_nonzero(g["x"] > .5)))
PY
else
  echo "numpy: not installed, skipped"
fi
if have_r; then
  Rscript - "$n" <<'RS'
n <- as.integer(commandArgs(TRUE)[1])
tm <- function(label, e) cat(sprintf("R      %-34s %7.3f s\n", label, system.time(e)[["elapsed"]]))
tm("x = mod(_n, 100)", x <- as.double(seq_len(n) %% 100))
tm("y = x*2 + 1", y <- x * 2 + 1)
tm("z = x > 50", z <- as.integer(x > 50))
tm("y = y/2 - 3", y <- y / 2 - 3)
tm("y = 1 if x > 50", y[x > 50] <- 1)
tm("z = z + 1000", z <- z + 1000L)
tm("count if x > .5", sum(x > .5))
RS
else
  echo "R: not installed, skipped"
fi
