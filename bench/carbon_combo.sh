#!/usr/bin/env bash
# Filling a drop-down list of 10,000 items in nexum-carbon (offscreen): a dialog whose COMBOBOX
# dropdownlist shows a list of 10,001 names (as a large varlist would give), timed by the program's
# own timer around `_dialog run`. Best of three runs. The target is under 0.2 s.
#   bash bench/carbon_combo.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A LIST block holds at most 150 items: the other 10,000 are pushed onto its array before the run.
printf '%s\n' 'VERSION 10.0' 'POSITION . . 300 100' 'OK ok1' 'DIALOG main, label("Big")' 'BEGIN' \
  '  COMBOBOX cb 10 10 200 ., dropdownlist contents(names)' 'END' 'LIST names' 'BEGIN' '  v0' 'END' > "$work/big.dlg"
q="'"
cat > "$work/timed.in" <<IN
_dialog create big
forvalues i = 1/10000 {
.big_dlg.names.Arrpush "v\`i$q"
}
timer clear
timer on 1
_dialog run big_dlg
timer off 1
timer list
IN
export QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
cd "$work" || exit 1
for run in 1 2 3; do
  bench_nexum --pin --exe "$build/carbon/nexum-carbon" < "$work/timed.in" | awk '$1 == "1:" {print $NF}'
done | sort -n | head -1 | awk '{printf "nexum-carbon: _dialog run of a 10,001-item drop-down list  %s s\n", $1}'
