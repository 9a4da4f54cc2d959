#!/usr/bin/env bash
# A long file-backed page (the Viewer's and the log's line store) read line by line forward and
# backward and searched for an absent phrase, as the Viewer's find-as-you-type does on each key,
# beside Python reading the same lines from a file and searching each.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_build "$bench_top/bench/linestore_bench.cpp" "$work/linestore" || exit 1
cd "$work" || exit 1
NEXUMTMP=$work $bench_pin ./linestore | bench_show
$bench_pin $bench_py - <<'PY' | bench_show
import time
with open("page.txt", "w") as f:
    for i in range(1, 100001):
        f.write("  %6d. | %-18s %8d %6.2f %-8s |\n" % (i, "AMC Concord" if i % 3 else "Buick LeSabre",
                3000 + i % 9000, 10 + (i % 997) / 7.0, "Domestic" if i % 2 else "Foreign"))
t0 = time.perf_counter()
hits = 0
with open("page.txt") as f:
    for line in f:
        if "nosuchphrase" in line:
            hits += 1
print("row\tfind a phrase absent from 100,000 lines\tPython\t%.4f" % (time.perf_counter() - t0))
PY
