#!/usr/bin/env bash
# Times insheet, infile (free format) and outfile of a CSV of 10 million rows by 10 numeric
# columns (about 1 GB) beside pandas (read_csv, to_csv) and R's data.table (fread, fwrite,
# one thread) and base R (read.table) on the same file in the same run. Nexum and pandas
# include their start-up; R's rows use data.table unless they say otherwise.
# Usage: bash bench/textio.sh [rows]   (R's data.table: apt-get install r-cran-data.table)
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The file: an integer id, four integers and five numbers with two decimals.
awk -v n="$n" 'BEGIN { srand(7); print "id,a,b,c,d,e,f,g,h,i";
  for (k = 1; k <= n; ++k)
    printf "%d,%d,%d,%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f\n", k, k % 100, k % 30000, k % 7, int(rand() * 1e6),
      rand() * 1000, rand() * 100, rand(), rand() * 1e5, rand() * 10 }' > data.csv
tail -n +2 data.csv > data.raw
echo "rows: $n, bytes: $(stat -c %s data.csv)" >&2
# Room for the data and a little more: the data area is touched where records lie.
mem=$(( n * 60 / 1048576 + 64 ))m
cat > in.do <<DO
set memory $mem
insheet using data.csv, clear
DO
cat > inf.do <<DO
set memory $mem
infile id a b c d e f g h i using data.raw, clear
DO
cat > out.do <<DO
set memory $mem
insheet using data.csv, clear
outfile using out.raw, comma replace
DO
cat > outonly.do <<DO
set memory $mem
insheet using data.csv, clear
DO
bench_time "read a csv of $n x 10" Nexum bash -c "bench_nexum < in.do"
bench_time "infile (free format) of $n x 10" Nexum bash -c "bench_nexum < inf.do"
# outfile: the read and write together, less the read alone.
/usr/bin/time -o rw.t -f %e bash -c "bench_nexum < out.do" >/dev/null || echo "bench: outfile failed" >&2
/usr/bin/time -o r.t -f %e bash -c "bench_nexum < outonly.do" >/dev/null || echo "bench: insheet failed" >&2
t_rw=$(tail -1 rw.t) t_r=$(tail -1 r.t)
bench_row "read and write a csv of $n x 10" Nexum "$t_rw"
bench_row "outfile of $n x 10 (the read subtracted)" Nexum "$(awk -v a="$t_rw" -v b="$t_r" 'BEGIN{printf "%.3f", a-b}')"
if /usr/bin/python3 -c 'import pandas' >/dev/null 2>&1; then
  bench_time "read a csv of $n x 10" pandas /usr/bin/python3 -c "import pandas as pd; pd.read_csv('data.csv')"
  bench_time "read and write a csv of $n x 10" pandas /usr/bin/python3 -c "import pandas as pd; pd.read_csv('data.csv').to_csv('p.csv', index=False)"
fi
if have_r; then
  if Rscript -e 'library(data.table)' >/dev/null 2>&1; then
    bench_time "read a csv of $n x 10" R Rscript -e "library(data.table); x <- fread('data.csv', nThread=1)"
    bench_time "read and write a csv of $n x 10" R Rscript -e "library(data.table); x <- fread('data.csv', nThread=1); fwrite(x, 'r.csv', nThread=1)"
  fi
  if [ "$n" -le 1000000 ]; then
    bench_time "read a csv of $n x 10 (R: read.table)" R Rscript -e "x <- read.table('data.csv', header=TRUE, sep=',')"
  fi
fi
