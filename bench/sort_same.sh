#!/usr/bin/env bash
# Whether two builds put the records in the same order, bit for bit: the sorts of wide.sh and
# others (three whole-number keys, a string and a number, a distinct first key, a half-integer
# double first, ties in every one but the distinct), one after another from a shuffled order
# on 5 million observations (by default), each followed by two order-sensitive sums of id.
# The order of ties depends on the sort generator's state, so a sort that stepped it otherwise
# shows in the sums of every later one. Not a timing: it prints "same" or the two logs' diff.
# Usage: bash bench/sort_same.sh BEFORE_BUILD [observations]   (the build after: BENCH_BUILD)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
before=${1:?the folder of the build to compare with}
n=${2:-5000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "set memory $(( n / 3300 + 64 ))m"
  echo "set obs $n"
  echo "set seed 12345"
  echo "generate double x = runiform()"
  echo "generate long id = _n"
  echo "generate int i = floor(20000 * runiform())"
  echo "generate int g = floor(1000 * runiform())"
  echo "generate byte b = floor(100 * runiform())"
  echo "generate str10 s = \"k\" + string(floor(1000 * runiform())) + \"abcdefgh\""
  echo "generate long o = floor(1e9 * runiform())"
  echo "generate double h = floor(50 * runiform()) / 2"
  echo "sort o"
  echo "replace o = _n"
  for keys in "i b id" "s g" "id s" "b g" "g b i" "s b" "h b g" "b s g" "x id" "s"; do
    echo "sort o"
    echo "sort $keys"
    echo "generate double ck1 = sum(id * _n)"
    echo "generate double ck2 = sum(mod(id * 7919 + _n, 999983) * _n)"
    echo "display \"$keys: \" %21.0f ck1[_N] \" \" %21.0f ck2[_N]"
    echo "drop ck1 ck2"
  done
} > "$work/same.do"
bench_nexum --exe "$before/nexum" < "$work/same.do" > "$work/before.log"
bench_nexum < "$work/same.do" > "$work/after.log"
if cmp -s "$work/before.log" "$work/after.log"; then echo same; else diff "$work/before.log" "$work/after.log"; exit 1; fi
