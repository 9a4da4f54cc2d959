#!/usr/bin/env bash
# One large dataset through the usual steps in one process: N observations of 11 doubles
# (default 50 million, with set memory sized as the data area of 6g at that size) made,
# summarized, sorted, fitted by _regress, saved and used again; each step's time, and the
# process's peak memory beside the data area it was given. The limit of save: the same bytes
# written by dd in the file layer's pieces into the same folder (the kernel's page cache and
# write-back take the same for both). Run it at 10 million too, to see what grows faster than
# the data. Usage: bash bench/big.sh [observations]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
n=${1:-50000000}
mb=$(( n * 120 / 1000000 ))   # 6g at 50 million: the records, their map and room to grow
work=$(mktemp -d "${TMPDIR:-/tmp}/big.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat > "$work/big.do" <<DO
set memory ${mb}m
set obs $n
set seed 1
set rmsg on
generate double x1 = runiform()
forvalues k = 2/10 {
    quietly generate double x\`k' = mod(_n * \`k' * 0.6180339887498949, 1)
}
generate double y = x1 + 2*x2 - x3 + x10 + uniform()
summarize x1
summarize x1
sort x1
_regress y x1-x10
save big, replace
use big, clear
DO
label() { echo "$1, $n obs x 11 doubles"; }
ops=$(printf '%s\n' "generate double x1 = runiform()" "forvalues k = 2/10: generate 9 doubles" "generate double y = ... + uniform()" \
  "summarize x1 (the first call)" "summarize x1" "sort x1" "_regress y x1-x10" "save" "use, clear")
echo "$n observations, set memory ${mb}m" >&2
(cd "$work" && /usr/bin/time -f "%M" -o "$work/peak" bash -c "bench_nexum < big.do") |
  awk -v n="$n" -v ops="$ops" '
    BEGIN {k = split(ops, op, "\n")}
    /^\. (generate|forvalues|summarize|sort|_regress|save|use)/ {want = 1; next}
    want && /^r; t=/ {sub(/^r; t=/, ""); split($0, a, " "); i++; printf "row\t%s, %d obs x 11 doubles\tNexum\t%s\n", op[i], n, a[1]; want = 0}' | bench_show
peak=$(tail -1 "$work/peak")
bench_row "peak memory (MB), $n obs x 11 doubles, set memory ${mb}m" Nexum "$(( peak / 1024 ))"
bytes=$(stat -c %s "$work/big.dta")
rm -f "$work/big.dta"
bench_time "save, $n obs x 11 doubles" limit dd if=/dev/zero of="$work/dd.bin" bs=24000 count=$(( bytes / 24000 + 1 ))
