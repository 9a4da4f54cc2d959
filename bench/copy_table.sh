#!/usr/bin/env bash
# Copy Table of 200,000 Results lines of a `list` table (the table passes of the text windows'
# copy) beside Python splitting the same lines into tab-separated fields (re.split and the csv
# writer), in the same run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I"$bench_top" "$bench_top/bench/copy_table_bench.cpp" "$bench_top/gui/copytable.cpp" \
  -o "$work/copy_table" || exit 1
cd "$work" || exit 1
$bench_pin ./copy_table | bench_show
$bench_pin $bench_py - <<'PY' | bench_show
import csv, io, re, time
lines = []
for i in range(1, 200001):
    lines.append("  %6d. | %-18s %8d %6.2f %-8s |" % (i, "AMC Concord" if i % 3 else "Buick LeSabre",
                 3000 + i % 9000, 10 + (i % 997) / 7.0,
                 "Domestic" if i % 2 else "Foreign"))
t0 = time.perf_counter()
out = io.StringIO()
w = csv.writer(out, delimiter="\t", lineterminator="\n", quoting=csv.QUOTE_NONE, escapechar="\\")
split = re.compile(r"\s*\|\s*|\s{2,}")
for l in lines:
    w.writerow([f for f in split.split(l.strip()) if f])
t = time.perf_counter() - t0
print("row\tCopy Table of 200,000 list lines\tPython\t%.4f" % t)
PY
