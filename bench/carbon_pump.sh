#!/usr/bin/env bash
# The windowed program's event pump adds no idle time to work: the same loop and data work in
# nexum-carbon (offscreen, stdin mode) beside nexum, in the same run, timed by each program's
# own timers so that start-up is left out. Best of three runs each.
#   bash bench/carbon_pump.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'forvalues i = 1/2000000 {\n}\n' > "$work/loop.do"
cat > "$work/timed.in" <<IN
set memory 400m
set obs $n
timer clear
timer on 1
do "$work/loop.do"
timer off 1
timer on 2
gen double y = sqrt(_n)
timer off 2
timer list
IN
export QT_QPA_PLATFORM=offscreen HOME=$work
for prog in nexum carbon/nexum-carbon; do
  for run in 1 2 3; do
    bench_nexum --pin --exe "$build/$prog" < "$work/timed.in" | awk '$1 == "1:" || $1 == "2:" {print $1, $NF}'
  done | awk -v p="$(basename "$prog")" -v n="$n" '
    { k = $1; if (!(k in best) || $2 < best[k]) best[k] = $2 }
    END {
      printf "%-14s forvalues 2,000,000      %8.3f s\n", p, best["1:"]
      printf "%-14s gen sqrt(_n), %d obs %8.3f s\n", p, n, best["2:"]
    }'
done
