#!/usr/bin/env bash
# Times the inverse t upper tail over a million observations, beside R's qt().
#   bash bench/invttail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/invttail.do" <<'DO'
set memory 100m
set obs 1000000
generate double u = (_n - .5)/_N
generate double p = invttail(10, u)
DO
bench_time "invttail over 1e6 obs" Nexum sh -c "cd '$work' && '$NEXUM' -q -e do invttail.do"
if have_r; then
  bench_time "invttail over 1e6 obs" R Rscript -e 'u <- ((1:1000000) - .5)/1e6; p <- qt(u, 10, lower.tail = FALSE)'
fi
