#!/usr/bin/env bash
# Output through the Results window: list of N observations with more off in nexum64 (offscreen,
# standard output to /dev/null) beside nexum to a pipe and R printing the same data frame to a
# file, in the same run. Targets: within 1.5x of nexum, faster than R.
#   bash bench/gui_output.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
NEXUM64=${NEXUM64:-$BENCH_BUILD/cocoa/nexum64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen
cat > "$work/in.txt" <<EOD
set more off
set memory 1g
set obs $n
generate long id = _n
generate double x = mod(_n * 0.6180339887498949, 1)
list id x
EOD
run_nexum() { bench_nexum < "$work/in.txt"; }
run_nexum64() { bench_nexum --exe "$NEXUM64" < "$work/in.txt"; }
bench_time "list of $n obs (nexum, pipe)" Nexum run_nexum
bench_time "list of $n obs (nexum64)" Nexum run_nexum64
if have_r; then
  Rscript - "$n" "$work/r.txt" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1])
d <- data.frame(id = seq_len(n), x = (seq_len(n) * 0.6180339887498949) %% 1)
t <- system.time({ sink(a[2]); print(d, max = 2 * n + 10); sink() })[["elapsed"]]
cat(sprintf("row\tlist of %d obs\tR\t%.4f\n", n, t))
RS
fi
