#!/usr/bin/env bash
# Times the class language: a do-file of N statements .o.x = `.o.x' + 1 (a macro reference and an
# assignment each), beside python3 running the same N statements o.x = o.x + 1 one by one.
# Usage: bash bench/classlang.sh [statements]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo '.o = .null.new'
  echo '.o.Declare double x = 0'
  for ((i = 0; i < n; i++)); do echo ".o.x = \`.o.x' + 1"; done
  echo "assert \`.o.x' == $n"
} > "$work/lang.do"
printf 'class null {\n}\n' > "$work/null.class"
{
  echo 'class O: pass'
  echo 'o = O()'
  echo 'o.x = 0'
  for ((i = 0; i < n; i++)); do echo 'o.x = o.x + 1'; done
} > "$work/lang.py"
cd "$work"
bench_time "$n class statements with a macro reference" Nexum \
  env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" $bench_pin "$NEXUM" -b do lang.do
bench_time "$n statements o.x = o.x + 1 (exec one by one)" numpy $bench_pin $bench_py -c "
for line in open('lang.py'):
    exec(line)"
