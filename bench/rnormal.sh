#!/usr/bin/env bash
# generate x = rnormal() over many observations, beside numpy's standard_normal and R's rnorm.
# The set obs run alone is timed too, so the generate cost is the difference.
# Usage: bash bench/rnormal.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"   # the do-files leave their logs here
printf 'set memory 600m\nset obs %s\n' "$n" > "$work/obs.do"
printf 'set memory 600m\nset obs %s\nset seed 1\ngenerate double x = rnormal()\n' "$n" > "$work/rnormal.do"
bench_time "set obs $n (start-up included)" Nexum "$NEXUM" -q -e do "$work/obs.do"
bench_time "rnormal() $n (start-up included)" Nexum "$NEXUM" -q -e do "$work/rnormal.do"
if have_numpy; then
  bench_time "rnormal() $n (start-up included)" numpy python3 -c "import numpy as np; np.random.default_rng(1).standard_normal($n)"
  bench_time "start-up" numpy python3 -c "import numpy"
fi
if have_r; then
  bench_time "rnormal() $n (start-up included)" R Rscript -e "set.seed(1); x <- rnorm($n)"
  bench_time "start-up" R Rscript -e "invisible(0)"
fi
