#!/usr/bin/env bash
# Printing the Results window of nexum-carbon to a PDF file (`translate @Results r.prn`, the
# window's own print job) beside nexum translating a log of the same lines to PostScript (the
# paged renderer), in the same run. Timed by each program's own timer; best of three runs each.
#   bash bench/carbon_print.sh [lines]   (default 10,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000}
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines() {
  cat <<IN
set more off
forvalues i = 1/$n {
  display "line \`i'"
}
IN
}
export QT_QPA_PLATFORM=offscreen HOME=$work NEXUM_PRINT_DIR=$work/queue
best() { sort -n | head -1; }
# The Results window's store takes its size at the start: a first run sets it for the others.
echo 'set scrollbufsize 500000' | "$build/carbon/nexum-carbon" -q > /dev/null 2>&1
t_nexum=$(for run in 1 2 3; do
  { echo "log using \"$work/l.log\", replace"; lines; echo "log close"
    printf 'timer clear\ntimer on 1\ntranslate "%s" "%s", replace translator(log2ps)\ntimer off 1\ntimer list\n' \
      "$work/l.log" "$work/l.ps"; } | $bench_pin "$build/nexum" -q | awk '$1 == "1:" {print $NF}'
done | best)
t_carbon=$(for run in 1 2 3; do
  { lines; printf 'timer clear\ntimer on 1\ntranslate @Results "%s", replace\ntimer off 1\ntimer list\n' "$work/r.prn"; } |
    $bench_pin "$build/carbon/nexum-carbon" -q 2>/dev/null | awk '$1 == "1:" {print $NF}'
done | best)
printf "%d lines: nexum log to PostScript %8.3f s, nexum-carbon Results to PDF %8.3f s, ratio %.2f\n" \
  "$n" "$t_nexum" "$t_carbon" "$(echo "$t_carbon / $t_nexum" | bc -l)"
