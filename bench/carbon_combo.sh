#!/usr/bin/env bash
# Filling a drop-down list of 10,000 items in nexum-carbon (offscreen): a dialog whose COMBOBOX
# dropdownlist shows a LIST of 10,000 names (as a large varlist would give), timed by the program's
# own timer around `_dialog show`. Best of three runs. The target is under 0.2 s.
#   bash bench/carbon_combo.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "VERSION 10.0"
  echo "POSITION . . 300 100"
  echo "OK ok1"
  echo "DIALOG main, label(\"Big\")"
  echo "BEGIN"
  echo "  COMBOBOX cb 10 10 200 ., dropdownlist contents(names)"
  echo "END"
  echo "LIST names"
  echo "BEGIN"
  for i in $(seq 1 10000); do echo "  v$i"; done
  echo "END"
} > "$work/big.dlg"
cat > "$work/timed.in" <<IN
timer clear
timer on 1
_dialog show big
timer off 1
timer list
IN
export QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
cd "$work" || exit 1
for run in 1 2 3; do
  $bench_pin "$build/carbon/nexum-carbon" -q < "$work/timed.in" | awk '$1 == "1:" {print $NF}'
done | sort -n | head -1 | awk '{printf "nexum-carbon: _dialog show of a 10,000-item drop-down list  %s s\n", $1}'
