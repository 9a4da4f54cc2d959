#!/usr/bin/env bash
# The Results window of nexum-carbon keeps up with output: `list` of three variables with
# `set more off` in nexum-carbon (offscreen, the Results window in front) beside nexum writing
# the same output to a log, in the same run, with fast scroll off and on. Timed by each
# program's own timer; best of three runs each.
#   bash bench/carbon_results.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
body() {
  cat <<IN
set memory 200m
set more off
set fastscroll $1
set obs $n
gen x = _n
gen y = mod(_n, 7)
gen z = _n / 3
timer clear
timer on 1
list x y z
timer off 1
timer list
IN
}
export QT_QPA_PLATFORM=offscreen HOME=$work
best() { sort -n | head -1; }
t_nexum=$(for run in 1 2 3; do
  { echo "log using \"$work/l.log\", replace text"; body off; } | $bench_pin "$build/nexum" -q |
    awk '$1 == "1:" {print $NF}'
done | best)
for fs in off on; do
  t=$(for run in 1 2 3; do
    body $fs | $bench_pin "$build/carbon/nexum-carbon" -q 2>/dev/null | awk '$1 == "1:" {print $NF}'
  done | best)
  printf "list of %d obs: nexum to a log %8.3f s, nexum-carbon (fastscroll %-3s) %8.3f s, ratio %.2f\n" \
    "$n" "$t_nexum" "$fs" "$t" "$(echo "$t / $t_nexum" | bc -l)"
done
