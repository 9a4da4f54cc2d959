#!/usr/bin/env bash
# translate: a 100 MB log of 80-character lines laid out as PostScript (log2ps) and as text
# with a left margin (veml2txt), beside enscript making PostScript of the same file (skipped
# when missing) and python3 copying it with a 6-blank margin.
# Usage: bash bench/translate.sh [lines]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1250000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -v n="$n" 'BEGIN { for (k = 1; k <= n; ++k) printf "%-79s\n", "line " k " of the log, with words to fill it out" }' > big.log
echo "bytes: $(stat -c %s big.log)" >&2
export XDG_CONFIG_HOME=$work/config NEXUMTMP=$work
printf 'translate big.log big.ps, translator(log2ps) replace\n' > ps.do
printf 'translate big.log big.txt, translator(veml2txt) logo(off) replace\n' > txt.do
bench_time "translate log2ps, 100 MB" "$NEXUM" -q ps.do
bench_time "translate veml2txt, 100 MB" "$NEXUM" -q txt.do
if command -v enscript > /dev/null; then
  bench_time "enscript to PostScript, 100 MB" enscript -q -B -p peer.ps big.log
fi
bench_time "python3 copy with a 6-blank margin" $bench_py -c '
import sys
with open("big.log") as f, open("peer.txt", "w") as o:
    for l in f: o.write("      " + l)
'
