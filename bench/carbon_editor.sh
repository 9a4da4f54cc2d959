#!/usr/bin/env bash
# nexum-carbon's Data Editor: Copy of an N x 5 block (the editor session timed with and without the
# Copy) beside R's data.table::fwrite of the same values on one thread; a paste of N/10 x 3 cells
# through a filtered view over N observations beside the same paste without a filter; `browse`
# opened and closed on 10 N observations (only the visible cells are drawn).
#   bash bench/carbon_editor.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
carbon=${NEXUM_CARBON:-$BENCH_BUILD/carbon/nexum-carbon}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data NEXUMTMP=$work XDG_RUNTIME_DIR=$work
export QT_QPA_PLATFORM=offscreen NEXUM_TEST_DRIVER=1
chmod 700 "$work"
data() {
  echo "set memory 1500m"
  echo "set obs $1"
  for k in 1 2 3 4 5; do echo "generate double x$k = round(mod(_n * $k * 0.6180339887498949, 1) * 1000, 0.01)"; done
}
# Runs the lines after the data and prints timer 1's seconds.
timed() {
  { data "$1"; shift; echo 'timer clear'; printf '%s\n' "$@"; echo 'timer list 1'; } > in.txt
  bench_nexum --pin --exe "$carbon" < in.txt | awk '$1 == "1:" {print $NF}'
}
sel="@@ select dataeditor grid 1,1,$n,5"
t_with=$(timed "$n" 'timer on 1' 'browse' "$sel" '@@ action copy:' '@@ close dataeditor' 'timer off 1')
t_without=$(timed "$n" 'timer on 1' 'browse' "$sel" '@@ close dataeditor' 'timer off 1')
bench_row "Data Editor Copy of $n x 5" Nexum "$(echo "$t_with - $t_without" | bc -l)"
if have_r; then
  Rscript - "$n" <<'R' | bench_show
suppressMessages(library(data.table))
setDTthreads(1)
n <- as.integer(commandArgs(TRUE)[1])
i <- seq_len(n)
d <- as.data.table(lapply(1:5, function(k) round(((i * k * 0.6180339887498949) %% 1) * 1000 / 0.01) * 0.01))
f <- tempfile()
t <- system.time(fwrite(d, f, sep = "\t"))[["elapsed"]]
cat(sprintf("row\tData Editor Copy of %d x 5\tR\t%.4f\n", n, t))
R
fi
m=$((n / 10))
python3 - "$m" > clip.txt <<'PY'
import sys
m = int(sys.argv[1])
print("@@ setclipboard \"" + "".join(f"{i}\\t{i + 1}\\t{i + 2}\\n" for i in range(m)) + "\"")
PY
clip=$(cat clip.txt)
t_sub=$(timed "$n" "$clip" 'timer on 1' 'edit if mod(_n, 2)' '@@ action paste:' '@@ close dataeditor' \
  '@@ click modal "Accept Changes"' 'timer off 1')
t_all=$(timed "$n" "$clip" 'timer on 1' 'edit' '@@ action paste:' '@@ close dataeditor' \
  '@@ click modal "Accept Changes"' 'timer off 1')
bench_row "paste of $m x 3 through a filtered view of $n" Nexum "$t_sub"
bench_row "paste of $m x 3 without a filter, $n obs" limit "$t_all"
big=$((n * 10))
t_open=$(timed "$big" 'timer on 1' 'browse' '@@ close dataeditor' 'timer off 1')
bench_row "browse opened and closed on $big x 5" Nexum "$t_open"
