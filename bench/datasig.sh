#!/usr/bin/env bash
# _datasignature over many observations of 10 double variables (default and fast), beside
# numpy hashing the same bytes (a CRC of the whole block, and a vectorised word sum).
# Usage: bash bench/datasig.sh [observations]   (default 10,000,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/sig.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output_state.h"
int main(int argc, char** argv)
{
    long n = std::atol(argv[1]);
    totalmemory = static_cast<uint64_t>(n) * 100 + (1 << 22);
    if (news_alloc() || set_obs_u(static_cast<double>(n))) return 1;
    const char* lines[] = {
        "generate double x1 = _n * 0.5", "generate double x2 = x1 + 1", "generate double x3 = x1 + 2",
        "generate double x4 = x1 + 3", "generate double x5 = x1 + 4", "generate double x6 = x1 + 5",
        "generate double x7 = x1 + 6", "generate double x8 = x1 + 7", "generate double x9 = x1 + 8",
        "generate double x10 = x1 + 9", "_datasignature", "_datasignature, fast",
    };
    s_outlev = 3;
    for (const char* l : lines) {
        static char buf[256];
        std::snprintf(buf, sizeof buf, "%s", l);
        settok(buf);
        setcmd();
        auto t0 = std::chrono::steady_clock::now();
        int rc = selreq();
        i_nvar = nvar;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (l[0] == '_') std::printf("nexum  %-36s %7.3f s%s\n", l, s, rc ? "  (failed)" : "");
    }
    return 0;
}
CPP
bench_build "$work/sig.cpp" "$work/sig" || exit 1
echo "observations: $n, 10 double variables (80 bytes each)"
"$work/sig" "$n" | grep -v '^obs was'
if have_numpy; then
  python3 - "$n" <<'PY'
import sys, time, zlib, numpy as np
n = int(sys.argv[1])
x1 = np.arange(1, n + 1) * 0.5
a = np.stack([x1 + k for k in range(10)], axis=1)
b = a.tobytes()
t = time.perf_counter(); zlib.crc32(b)
print(f"numpy  {'zlib.crc32 of the same bytes':<36} {time.perf_counter() - t:7.3f} s")
t = time.perf_counter(); w = np.frombuffer(b, dtype=np.uint32); s = int(w.sum(dtype=np.uint64)) & 0xFFFFFFFF
print(f"numpy  {'uint32 word sum of the same bytes':<36} {time.perf_counter() - t:7.3f} s")
PY
else
  echo "numpy: not installed, skipped"
fi
