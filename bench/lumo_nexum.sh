#!/usr/bin/env bash
# A command line run N times from Lumo through _nexum(), beside the same line in a forvalues
# loop of the command language: the cost of the round trip through the request-line buffer,
# the macro expander and the dispatcher. The two should stay within 1.3x of each other.
#   bash bench/lumo_nexum.sh [repetitions]   (default 100,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line='quietly replace x = 1 in 1'
cat > "$work/lumo.do" <<DO
set obs 10
generate double x = 0
lumo: for (i = 1; i <= $n; i++) rc = _nexum("$line")
DO
cat > "$work/loop.do" <<DO
set obs 10
generate double x = 0
forvalues i = 1/$n {
  $line
}
DO
run() { bench_nexum < "$1"; }
bench_time "$n x _nexum(\"$line\")" Nexum run "$work/lumo.do"
bench_time "$n x the same line in forvalues" Nexum run "$work/loop.do"
