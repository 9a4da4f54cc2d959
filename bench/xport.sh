#!/usr/bin/env bash
# Times fdasave and fdause of an XPORT file of 1 million observations by 10 doubles beside
# pandas.read_sas and R's haven (read_xpt, write_xpt) on the same file, in the same run.
# Usage: bash bench/xport.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
{
  echo "set memory 400m"
  echo "set obs $n"
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "gen double x$i = runiform() * 1000"; done
  echo "save data, replace"
} > make.do
bench_nexum < make.do > /dev/null || exit 1
echo 'set memory 400m
use data, clear
fdasave data.xpt, replace' > save.do
echo 'set memory 400m
fdause data.xpt, clear' > use.do
bench_time "use .dta and fdasave $n x 10" Nexum bash -c "bench_nexum < save.do"
bench_nexum < save.do > /dev/null || exit 1
bench_time "fdause $n x 10" Nexum bash -c "bench_nexum < use.do"
printf 'set memory 400m\nuse data, clear\n' > base.do
bench_time "use .dta $n x 10 (start-up included)" Nexum bash -c "bench_nexum < base.do"
if python3 -c 'import pandas' >/dev/null 2>&1; then
  bench_time "fdause $n x 10" pandas python3 -c "import pandas as pd; pd.read_sas('data.xpt', format='xport')"
fi
if have_r && Rscript -e 'library(haven)' >/dev/null 2>&1; then
  bench_time "fdause $n x 10" R Rscript -e "d <- haven::read_xpt('data.xpt')"
  bench_time "read and write an XPORT file $n x 10" R Rscript -e "d <- haven::read_xpt('data.xpt'); haven::write_xpt(d, 'h.xpt', version = 5)"
fi
