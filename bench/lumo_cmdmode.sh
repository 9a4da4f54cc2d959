#!/usr/bin/env bash
# Lumo's command mode: a do-file holding one `lumo` block of 100,000 lines `x = x + 1`, each line
# read, compiled, run and thrown away, beside python3 compiling and running the same lines one
# by one with exec. Each run includes its program's start-up, timed alone beside it.
#   bash bench/lumo_cmdmode.sh [lines]   (default 100,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"   # the batch runs leave their logs here
{
  printf 'lumo\nx = 0\n'
  for ((i = 0; i < n; i++)); do printf 'x = x + 1\n'; done
  printf 'x\nend\n'
} > block.do
printf 'display 1\n' > empty.do
bench_time "lumo block of $n lines x = x + 1" Nexum "$NEXUM" -q -e do block.do
grep -qx "  $n" block.log || echo "lumo block: x is not $n" >&2
bench_time "start-up" Nexum "$NEXUM" -q -e do empty.do
bench_time "lumo block of $n lines x = x + 1" numpy python3 -c "
g = {'x': 0}
for line in ['x = x + 1'] * $n: exec(line, g)
assert g['x'] == $n"
bench_time "start-up" numpy python3 -c "print(1)"
