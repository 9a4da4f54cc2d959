#!/usr/bin/env bash
# Times style-file populations: an ado path of three folders holding 500 style files, populated
# and cleared R times; beside python3 listing the same folders and reading the same lines
# (os.scandir and readline) R times. Usage: bash bench/stypop.sh [repeats]
set -eu
source "$(dirname "$0")/lib.sh"
r=${1:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for d in 1 2 3; do
  mkdir -p "$work/d$d"
  for i in $(seq $(( (d - 1) * 167 + 1 )) $(( d == 3 ? 500 : d * 167 ))); do
    printf '* a style\nsequence %d\nlabel "Style %d"\ncolor black\nwidth thin\n' $(( (i * 7919) % 1000 )) "$i" > "$work/d$d/linestyle-s$i.style"
  done
done
printf 'class null {\n}\n' > "$work/null.class"
cat > "$work/pop.do" <<DO
global S_ADO "$work/d1;$work/d2;$work/d3;$work"
forvalues i = 1/$r {
    stypop populate sty linestyle
    stypop clear sty
}
DO
# Batch mode writes pop.log in the current folder: run inside the scratch folder.
bench_time "stypop populate, 500 files in 3 folders x $r" Nexum env -C "$work" $bench_pin "$NEXUM" -q -b pop.do
bench_time "stypop populate, 500 files in 3 folders x $r" numpy $bench_pin $bench_py -c "
import os
dirs = ['$work/d1', '$work/d2', '$work/d3', '$work']
for rep in range($r):
    seen = {}
    for d in dirs:
        with os.scandir(d) as it:
            for e in it:
                n = e.name
                if not e.is_file() or not n.startswith('linestyle-') or not n.endswith('.style'):
                    continue
                name = n[10:-6]
                if name in seen:
                    continue
                order, label = 2147483647, name.capitalize()
                with open(os.path.join(d, n)) as f:
                    got = 0
                    for line in iter(f.readline, ''):
                        w = line[:80].split()
                        if len(w) > 1 and w[0] == 'sequence':
                            order = int(w[1]); got |= 1
                        elif len(w) > 1 and w[0] == 'label':
                            label = w[1].lstrip('\"'); got |= 2
                        if got == 3:
                            break
                seen[name] = (order, label)
    names = sorted(seen, key=lambda k: (seen[k][0], k))"
