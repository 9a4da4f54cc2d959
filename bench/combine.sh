#!/usr/bin/env bash
# Times append and a keyed one-to-one _merge of N observations (default 10 million) beside
# numpy and pandas (the rows read into fresh memory past the master's, merge) and R's
# data.table (rbindlist, keyed merge) on the same shapes, in the same run. A missing peer is
# skipped. R combines data already in memory; the Nexum timings include reading the using
# file (from the page cache), as numpy's append does.
# Usage: bash bench/combine.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_build "$bench_top/bench/combine_bench.cpp" "$work/combine_bench"
"$work/combine_bench" "$n" "$work" | bench_show
rm -f "$work"/*.dta

# pandas may live on another python3 than the first on PATH.
pandas_py=
for py in python3 /usr/bin/python3; do
  if command -v "$py" >/dev/null 2>&1 && "$py" -c 'import pandas' >/dev/null 2>&1; then pandas_py=$py; break; fi
done
if [ -n "$pandas_py" ]; then
  "$pandas_py" - "$n" "$work" <<'PY' | bench_show
import sys, time, mmap
import numpy as np, pandas as pd
n, work = int(sys.argv[1]), sys.argv[2]
j = np.arange(1, n + 1)
# append as Nexum does it: the master's rows lie in an area of fresh memory at a 2 MiB
# boundary advised as huge pages (the kind the data area is), and the using file's rows are
# read from the page cache into the fresh memory past them (pd.concat would copy both halves
# into whatever memory the allocator hands back, fresh or reused).
a = np.column_stack([((j * 7 + v) % 1000).astype(float) for v in range(1, 11)])
a.tofile(f"{work}/a.bin")
size = 2 * a.nbytes
m = mmap.mmap(-1, size + (2 << 20))
buf = np.frombuffer(m, dtype=np.uint8)
off = (-buf.ctypes.data) % (2 << 20)
if hasattr(mmap, "MADV_HUGEPAGE"):
    m.madvise(mmap.MADV_HUGEPAGE, off, size)
x = buf[off:off + size].view(np.float64).reshape(2 * n, 10)
x[:n] = a
t = time.perf_counter()
with open(f"{work}/a.bin", "rb", buffering=0) as f:
    got = f.readinto(memoryview(x[n:]).cast("B"))
t = time.perf_counter() - t
if got == a.nbytes:
    print(f"row\tappend {n} x 10 doubles twice\tnumpy\t{t:.4f}")
del x, buf, a
m.close()
m = pd.DataFrame({"id": j.astype(np.int32), **{f"x{v}": ((j * 7 + v) % 1000).astype(float) for v in range(5)}})
u = pd.DataFrame({"id": j.astype(np.int32), **{f"u{v}": ((j * 7 + v + 1) % 1000).astype(float) for v in range(5)}})
t = time.perf_counter(); r = m.merge(u, on="id", how="outer", indicator=True); t = time.perf_counter() - t
print(f"row\tmerge 1:1 by id, {n} obs\tnumpy\t{t:.4f}")
PY
else
  echo "pandas: not installed, skipped" >&2
fi
if have_r && Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript - "$n" <<'R' | bench_show
suppressMessages(library(data.table))
n <- as.integer(commandArgs(TRUE)[1])
j <- seq_len(n)
a <- as.data.table(setNames(lapply(1:10, function(v) as.double((j * 7 + v) %% 1000)), paste0("x", 1:10)))
t <- system.time(r <- rbindlist(list(a, a)))[["elapsed"]]
cat(sprintf("row\tappend %d x 10 doubles twice\tR\t%.4f\n", n, t))
rm(r, a)
m <- data.table(id = j); for (v in 0:4) set(m, j = paste0("x", v), value = as.double((j * 7 + v) %% 1000))
u <- data.table(id = j); for (v in 0:4) set(u, j = paste0("u", v), value = as.double((j * 7 + v + 1) %% 1000))
setkey(m, id); setkey(u, id)
t <- system.time(r <- merge(m, u, all = TRUE))[["elapsed"]]
cat(sprintf("row\tmerge 1:1 by id, %d obs\tR\t%.4f\n", n, t))
R
else
  echo "data.table: not installed, skipped" >&2
fi
