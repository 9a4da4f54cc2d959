#!/usr/bin/env bash
# Filling the user menus of nexum-carbon (offscreen): 1,250 `window menu append item` in a loop,
# the last 18 refused at the table's limit of 1,250 records, timed by the program's own timer,
# less the same loop running `capture` of a command that does nothing. Best of three runs. The
# target is under 0.1 s.
#   bash bench/carbon_usermenu.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
q="'"
loop() {
  cat <<IN
timer on $1
forvalues i = 1/1250 {
capture $2
}
timer off $1
IN
}
{ echo 'timer clear'; loop 1 "window menu append item \"nxData\" \"A\`i$q\" \"display \`i$q\""
  loop 2 'quietly display'; echo 'timer list'; } > "$work/timed.in"
export QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
cd "$work" || exit 1
for run in 1 2 3; do
  bench_nexum --pin --exe "$build/carbon/nexum-carbon" < "$work/timed.in" |
    awk '$1 == "1:" {a = $NF} $1 == "2:" {b = $NF} END {printf "%.4f %.4f\n", a - b, a}'
done | sort -n | head -1 |
  awk '{printf "nexum-carbon: 1,250 window menu append item  %s s (the loop included: %s s)\n", $1, $2}'
