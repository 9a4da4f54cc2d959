#!/usr/bin/env bash
# Times save and use of 10 million observations by 10 doubles (and a mixed-type file)
# beside R and numpy writing and reading the same bytes (the data section of the file
# Nexum wrote), in the same run. Usage: bash bench/dta.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_build "$bench_top/bench/dta_bench.cpp" "$work/dta_bench"
"$work/dta_bench" "$n" "$work" | bench_show
bytes=$((n * 80))
skip=$(( $(stat -c %s "$work/doubles.dta") - bytes ))
if have_numpy; then
  bench_time "save $n x 10 doubles" numpy python3 -c "
import numpy as np
a = np.zeros(($n, 10)); a.tofile('$work/np.bin')"
  bench_time "use $n x 10 doubles" numpy python3 -c "
import numpy as np
a = np.fromfile('$work/doubles.dta', dtype='<f8', count=$n*10, offset=$skip)"
fi
if have_r; then
  bench_time "save $n x 10 doubles" R Rscript -e "x <- numeric($n*10); con <- file('$work/r.bin','wb'); writeBin(x, con); close(con)"
  bench_time "use $n x 10 doubles" R Rscript -e "con <- file('$work/doubles.dta','rb'); invisible(readBin(con, 'raw', $skip)); x <- readBin(con, 'double', $n*10); close(con)"
fi
