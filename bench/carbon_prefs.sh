#!/usr/bin/env bash
# Opening nexum-carbon's Preferences dialog headless: the wall time of twenty openings (each
# cancelled) less that of the same run without them, per opening. Best of three.
#   bash bench/carbon_prefs.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen NEXUM_TEST_DRIVER=1 HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
: > "$work/none.in"
for i in $(seq 20); do
  printf '%s\n' '@@ action pref' '@@ click "title:General Preferences" "Cancel"'
done > "$work/open.in"
echo 'display "done"' | tee -a "$work/none.in" >> "$work/open.in"
best() {
  local b=999999
  for run in 1 2 3; do
    local t0 t1
    t0=$(date +%s%N)
    bench_nexum --pin --exe "$build/carbon/nexum-carbon" < "$1" > /dev/null
    t1=$(date +%s%N)
    local ms=$(((t1 - t0) / 1000000))
    [ "$ms" -lt "$b" ] && b=$ms
  done
  echo "$b"
}
base=$(best "$work/none.in")
open=$(best "$work/open.in")
echo "Preferences dialog: $(((open - base) / 20)) ms per opening (run $base ms, with 20 openings $open ms)"
