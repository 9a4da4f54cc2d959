#!/usr/bin/env bash
# list and outsheet over many observations (output of list to /dev/null), beside R writing
# the same table with write.csv.
# Usage: bash bench/listing.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/list.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
int main(int argc, char** argv)
{
    long n = std::atol(argv[1]);
    totalmemory = static_cast<uint64_t>(n) * 40 + (1 << 22);
    if (news_alloc() || set_obs_u(static_cast<double>(n))) return 1;
    const char* lines[] = {
        "generate long id = _n",
        "generate double x = _n/7",
        "generate str8 s = \"abc\"",
        "generate byte k = mod(_n, 100)",
        "list",
        "outsheet using out.csv, comma replace",
        "clist",
    };
    for (const char* l : lines) {
        static char buf[256];
        std::snprintf(buf, sizeof buf, "%s", l);
        settok(buf);
        setcmd();
        s_outlev = std::strncmp(l, "gen", 3) == 0 ? 3 : 0;
        auto t0 = std::chrono::steady_clock::now();
        int rc = selreq();
        spoutflush();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc) std::fprintf(stderr, "%s: failed\n", l);
        else if (std::strncmp(l, "gen", 3) != 0) std::fprintf(stderr, "row\t%s, %ld x 4\tNexum\t%.4f\n", l, n, s);
    }
    return 0;
}
CPP
bench_build "$work/list.cpp" "$work/list" || exit 1
echo "observations: $n" >&2
(cd "$work" && ./list "$n" 2>&1 >/dev/null | grep -v '^obs was' | sed 's/outsheet using out.csv, comma replace/outsheet using out.csv, comma (R: write.csv)/; s/\tlist,/\tlist (R: print to a sink),/' | bench_show)
if have_r; then
  Rscript - "$n" "$work/r.csv" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.integer(a[1])
d <- data.frame(id = seq_len(n), x = seq_len(n) / 7, s = "abc", k = seq_len(n) %% 100)
cat(sprintf("row\toutsheet using out.csv, comma (R: write.csv), %d x 4\tR\t%.4f\n", n, system.time(write.csv(d, a[2], row.names = FALSE))[["elapsed"]]))
cat(sprintf("row\tlist (R: print to a sink), %d x 4\tR\t%.4f\n", n, system.time({sink("/dev/null"); print(d, max = n * 4); sink()})[["elapsed"]]))
RS
else
  echo "R: not installed, skipped" >&2
fi
