#!/usr/bin/env bash
# _regress with the model-based, robust and cluster variances on well-conditioned designs, in this
# build and in another one (the build before a change), in one run: 2,000,000 observations of y
# on two doubles (the design the robust and cluster times were taken on) and 10,000,000 of y on
# ten (bench/regress.sh's coefficients). Each side runs each fit three times, twice over with the sides
# alternating, both on one processor; the least time is kept.
# Usage: bash bench/regress_vce.sh [BEFORE_BUILD] [small observations] [large observations]
#   (without BEFORE_BUILD, or with "", this build alone, as bench/run.sh runs it)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
before=${1:-}
n2=${2:-2000000}
n10=${3:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
design() {   # design N K: the data lines of y on K doubles over N observations, 1,000 groups
  echo "set memory $(( $1 * ($2 + 8) * 8 / 1000000 + 64 ))m"
  echo "set matsize 100"
  echo "set obs $1"
  local xs= c=(1 2 -1 .5 1 -1 3 1 -2 1)
  for k in $(seq 1 "$2"); do
    echo "generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"
    xs="$xs + ${c[$(( (k - 1) % 10 ))]} * x$k"
  done
  echo "generate double y = mod(_n * 0.7548776662466927, 1) $xs"
  echo "generate long g = 1 + mod(_n * 7919, 1000)"
}
for spec in "$n2 2" "$n10 10"; do
  set -- $spec
  xs=$(seq -f 'x%g' -s ' ' 1 "$2")
  {
    design "$1" "$2"
    for rep in 1 2 3; do
      for v in "" ", robust" ", cluster(g)"; do
        echo "timer clear 1"
        echo "timer on 1"
        echo "quietly _regress y $xs$v"
        echo "timer off 1"
        echo "timer list 1"
      done
    done
  } > "$work/r.do"
  : > "$work/now.log"
  : > "$work/before.log"
  for round in 1 2; do
    bench_nexum --pin < "$work/r.do" >> "$work/now.log"
    [ -z "$before" ] || bench_nexum --exe "$before/nexum" --pin < "$work/r.do" >> "$work/before.log"
  done
  sides=now
  [ -z "$before" ] || sides="now before"
  for side in $sides; do
    awk -v side="$side" -v what="$1 x $2" '
      /^\. quietly _regress/ {v = /robust/ ? "robust" : /cluster/ ? "cluster" : "plain"}
      $1 == "1:" && v != "" {t = $NF; if (!(v in best) || t < best[v]) best[v] = t; v = ""}
      END {for (k in best) printf "row\t_regress %s, %s (%s)\tNexum\t%s\n", what, k, side, best[k]}' "$work/$side.log"
  done | sort | bench_show
done
