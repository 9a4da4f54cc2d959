#!/usr/bin/env bash
# Display-list throughput: a million point records written to a stream, rewound and replayed
# through a counting renderer, beside python3 packing the same records with struct into a
# BytesIO and unpacking them back (that peer reports in the numpy column); both on one processor.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/gph_bench.cpp" "$exe" || exit 1
$bench_pin "$exe" | bench_show
$bench_pin $bench_py - <<'PY' | bench_show
import io, struct, time
n = 1000000
t0 = time.perf_counter()
b = io.BytesIO()
pack = struct.Struct("<Bhh").pack
for i in range(n):
    b.write(pack(52, i & 32767, (i >> 3) & 32767))
b.seek(0)
unpack = struct.Struct("<Bhh").unpack
data = b.read()
drawn = 0
for p in range(0, len(data), 5):
    op, x, y = unpack(data[p:p + 5])
    if op == 52:
        drawn += 1
t = time.perf_counter() - t0
assert drawn == n
print("row\tgph 1M point records written and replayed\tnumpy\t%.4f" % t)
PY
