#!/usr/bin/env bash
# list and outsheet over many observations (output of list to /dev/null), beside R writing
# the same table with write.csv.
# Usage: bash bench/listing.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "observations: $n" >&2
bench_commands "$n" 40 "=generate long id = _n" "=generate double x = _n/7" "=generate str8 s = \"abc\"" \
  "=generate byte k = mod(_n, 100)" "!list" "!outsheet using out.csv, comma replace" "!clist" |
  sed "s/\toutsheet using out.csv, comma replace\t/\toutsheet using out.csv, comma (R: write.csv), $n x 4\t/;
       s/\tlist\t/\tlist (R: print to a sink), $n x 4\t/; s/\tclist\t/\tclist, $n x 4\t/" | bench_show
if have_r; then
  Rscript - "$n" "$work/r.csv" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.integer(a[1])
d <- data.frame(id = seq_len(n), x = seq_len(n) / 7, s = "abc", k = seq_len(n) %% 100)
cat(sprintf("row\toutsheet using out.csv, comma (R: write.csv), %d x 4\tR\t%.4f\n", n, system.time(write.csv(d, a[2], row.names = FALSE))[["elapsed"]]))
cat(sprintf("row\tlist (R: print to a sink), %d x 4\tR\t%.4f\n", n, system.time({sink("/dev/null"); print(d, max = n * 4); sink()})[["elapsed"]]))
RS
else
  echo "R: not installed, skipped" >&2
fi
