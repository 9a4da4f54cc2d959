#!/usr/bin/env bash
# set obs over ten double variables: every new observation gets missing values, beside numpy
# filling an array of the same shape with NaN in the same kind of fresh memory.
# Usage: bash bench/setobs.sh [observations]   (default 10,000,000)
# Installs nothing; a peer that is not installed is skipped.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mb=$(( (n * 84) / 1048576 + 64 ))
{
  echo "set memory ${mb}m"
  echo "set obs 1"
  for i in 1 2 3 4 5 6 7 8 9 10; do echo "generate double x$i = 1"; done
  echo "set rmsg on"
  echo "set obs $n"
} > "$work/setobs.do"
echo "observations: $n, ten doubles" >&2
(cd "$work" && XDG_CONFIG_HOME=$work/config bench_nexum < setobs.do) |
  awk '/^\. set obs [0-9]+$/ && $4 > 1 {want = 1; next} want && /^r; t=/ {sub(/^r; t=/, ""); printf "row\tset obs %d over ten doubles\tNexum\t%s\n", n, $1; exit}' n="$n" | bench_show
# The speed of memory itself: the same bytes of fresh memory written once.
cat > "$work/touch.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
int main(int argc, char** argv)
{
    size_t n = strtoull(argv[1], 0, 10) * 84;
    struct timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    char* p = malloc(n);
    if (!p) return 1;
    memset(p, 0xff, n);
    clock_gettime(CLOCK_MONOTONIC, &b);
    printf("row\tset obs %s over ten doubles\tlimit\t%.4f\n", argv[1], (b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9 + (p[n - 1] == 1));
    return 0;
}
C
cc -O2 "$work/touch.c" -o "$work/touch" && "$work/touch" "$n" | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, mmap, numpy as np
n = int(sys.argv[1])
# The memory Nexum's data area is: fresh pages at a 2 MiB boundary, advised as huge pages
# (np.full takes whatever the allocator hands back, fresh or reused, advised or not).
a = time.perf_counter()
size = n * 10 * 8
m = mmap.mmap(-1, size + (2 << 20))
buf = np.frombuffer(m, dtype=np.uint8)
off = (-buf.ctypes.data) % (2 << 20)
if hasattr(mmap, "MADV_HUGEPAGE"):
    m.madvise(mmap.MADV_HUGEPAGE, off, size)
x = buf[off:off + size].view(np.float64).reshape(n, 10)
x.fill(np.nan)
b = time.perf_counter()
print(f"row\tset obs {n} over ten doubles\tnumpy\t{b - a:.4f}")
PY
else
  echo "numpy: not installed, skipped"
fi
