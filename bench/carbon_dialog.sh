#!/usr/bin/env bash
# Opening a large dialog in nexum-carbon (offscreen): 15 pages of 200 controls each (edits, check
# boxes, texts and group boxes), timed by the program's own timer around `_dialog show`. Best of
# three runs. The target is well under 0.5 s.
#   bash bench/carbon_dialog.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "VERSION 10.0"
  echo "POSITION . . 600 500"
  echo "OK ok1"
  echo "CANCEL can1"
  for p in $(seq 1 15); do
    echo "DIALOG p$p, tabtitle(\"P$p\")"
    echo "BEGIN"
    for c in $(seq 1 50); do
      echo "  EDIT e$c 10 $((c * 2)) 100 ."
      echo "  CHECKBOX k$c 120 $((c * 2)) 100 ., label(K$c)"
      echo "  TEXT t$c 230 $((c * 2)) 100 ., label(T$c)"
      echo "  GROUPBOX g$c 340 $((c * 2)) $((c + 40)) 40, label(G$c)"
    done
    echo "END"
  done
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
  bench_nexum --pin --exe "$build/carbon/nexum-carbon" < "$work/timed.in" | awk '$1 == "1:" {print $NF}'
done | sort -n | head -1 | awk '{printf "nexum-carbon: _dialog show of 15 x 200 controls  %s s\n", $1}'
