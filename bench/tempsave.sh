#!/usr/bin/env bash
# Saves a dataset of 200 observations to N new tempfiles in one run, for N = 1,000 and 4,000 (or
# the counts given): a save looks for the half-written files of killed runs in a folder once a
# run, so 4,000 saves take about four times the time of 1,000, not sixteen. The ratio goes to
# standard error. Usage: bash bench/tempsave.sh [count...]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
counts=("$@")
[ $# -eq 0 ] && counts=(1000 4000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=
for n in "${counts[@]}"; do
  cat > "$work/save.do" <<DO
set obs 200
generate x = _n
forvalues i = 1/$n {
    tempfile u\`i'
    quietly save \`u\`i''
}
DO
  t0=$(date +%s.%N)
  NEXUMTMP=$work bench_nexum < "$work/save.do" > /dev/null || exit 1
  t1=$(date +%s.%N)
  t=$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", b-a}')
  bench_row "save 200 obs to $n tempfiles" Nexum "$t"
  if [ -z "$first" ]; then
    first=$n firstt=$t
  else
    awk -v n="$n" -v f="$first" -v t="$t" -v ft="$firstt" \
      'BEGIN{printf "%d saves against %d: %.2f times the time for %.1f times the saves\n", n, f, t / ft, n / f}' >&2
  fi
done
