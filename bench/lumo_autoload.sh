#!/usr/bin/env bash
# First calls of 500 functions autoloaded from one library after lumo clear (each found in
# the library, read, verified and run once), beside python3 importing and calling 500
# compiled modules in a fresh interpreter.
#   bash bench/lumo_autoload.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
label="first calls of 500 autoloaded functions"
{
  echo "lumo"
  for i in $(seq 1 500); do echo "real scalar fn$i(real scalar x) return(x + $i)"; done
  echo "end"
  echo "lumo_llib create lbench"
  echo "lumo_llib add lbench fn*()"
  echo "lumo_llib index"
} > make.do
bench_nexum < make.do > make.log || { cat make.log; exit 1; }
{
  echo "lumo_llib index"
  echo "lumo_clear"
  echo "timer clear 1"
  echo "timer on 1"
  echo "lumo"
  echo "t = 0"
  for i in $(seq 1 500); do echo "t = t + fn$i(1)"; done
  echo "end"
  echo "timer off 1"
  echo "timer list 1"
} > run.do
secs=$(bench_nexum < run.do | awk '$1 == "1:" { print $2 }')
bench_row "$label" Nexum "$secs" | bench_show
mkdir -p mods
for i in $(seq 1 500); do echo "def fn$i(x): return x + $i" > "mods/m$i.py"; done
python3 -m compileall -q mods > /dev/null
python3 - "$label" <<'PY' | bench_show
import sys, time, importlib
sys.path.insert(0, "mods")
t = time.perf_counter()
s = 0
for i in range(1, 501):
    s += getattr(importlib.import_module(f"m{i}"), f"fn{i}")(1)
t = time.perf_counter() - t
print(f"row\t{sys.argv[1]}\tnumpy\t{t:.4f}")
PY
