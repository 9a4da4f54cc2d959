#!/usr/bin/env bash
# A loop of a million passes that adds to a local macro, beside R and Python running the same
# loop over numbers. Each run includes its program's start-up, timed alone beside it.
#   bash bench/loops.sh [passes]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"   # the batch runs leave their logs here
printf 'local s = 0\nforvalues i = 1/%s {\n    local s = `s'"'"' + `i'"'"'\n}\ndisplay `s'"'"'\n' "$n" > loop.do
printf 'display 1\n' > empty.do
bench_time "forvalues $n: local s = \`s' + \`i'" Nexum "$NEXUM" -q -e do loop.do
bench_time "start-up" Nexum "$NEXUM" -q -e do empty.do
if have_r; then
  bench_time "forvalues $n: local s = \`s' + \`i'" R Rscript -e "s <- 0; for (i in 1:$n) s <- s + i; cat(s)"
  bench_time "start-up" R Rscript -e "cat(1)"
fi
bench_time "forvalues $n: local s = \`s' + \`i'" numpy python3 -c "
s = 0
for i in range(1, $n + 1): s = s + i
print(s)"
bench_time "start-up" numpy python3 -c "print(1)"
