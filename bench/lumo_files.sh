#!/usr/bin/env bash
# Lumo's file handles: matrices in the object-file format beside numpy.save and np.load, and
# line reading with fgetnl beside python3 iterating the lines of the same 976 MB file.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_build "$bench_top/bench/lumo_files_bench.cpp" "$work/exe" || exit 1
# 16,000,000 lines of 60 characters and a line feed
python3 - "$work/lines.txt" <<'PY'
import sys
line = (b"0123456789" * 6)[:60] + b"\n"
block = line * 100000
with open(sys.argv[1], "wb") as f:
    for _ in range(160):
        f.write(block)
PY
cat "$work/lines.txt" > /dev/null   # in the page cache for both readers
"$work/exe" "$work/m.lmat" "$work/lines.txt" | bench_show
if have_numpy; then
  python3 - "$work" <<'PY' | bench_show
import sys, time
import numpy as np
w = sys.argv[1]
x = np.arange(10**7, dtype=float) * 0.5
ws, rs, ss = 1e9, 1e9, 1e9
x.astype(">f8").tofile(w + "/msb.raw")
for r in range(5):
    t0 = time.perf_counter(); np.save(w + "/x.npy", x); ws = min(ws, time.perf_counter() - t0)
    t0 = time.perf_counter(); y = np.load(w + "/x.npy"); rs = min(rs, time.perf_counter() - t0)
    t0 = time.perf_counter(); z = np.fromfile(w + "/msb.raw", dtype=">f8").byteswap().view("<f8"); ss = min(ss, time.perf_counter() - t0)
    del y, z
print("row\twrite a matrix of 1e7 reals\tnumpy\t%.4f" % ws)
print("row\tread a matrix of 1e7 reals\tnumpy\t%.4f" % rs)
print("row\tread 1e7 reals of the other byte order\tnumpy\t%.4f" % ss)
PY
fi
python3 - "$work/lines.txt" <<'PY' | bench_show
import sys, time
t0 = time.perf_counter()
n = 0
with open(sys.argv[1], "rb") as f:
    for line in f:
        n += 1
print("row\tread 16e6 lines of 60 bytes\tPython\t%.4f" % (time.perf_counter() - t0))
PY
