#!/usr/bin/env bash
# The cost of the windowed front end's polls: generate, replace, sort and summarize over N
# observations in nexum64 (offscreen, its output to /dev/null) beside nexum on a pipe, in the
# same run. Target: within 2%.
#   bash bench/gui_poll.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
NEXUM64=${NEXUM64:-$BENCH_BUILD/cocoa/nexum64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen
cat > "$work/in.txt" <<EOD
set memory 2g
set obs $n
generate double x = mod(_n * 0.6180339887498949, 1)
replace x = x * 2
sort x
summarize x
EOD
run_nexum() { bench_nexum < "$work/in.txt"; }
run_nexum64() { bench_nexum --exe "$NEXUM64" < "$work/in.txt"; }
bench_time "generate, replace, sort, summarize of $n obs (nexum, pipe)" Nexum run_nexum
bench_time "generate, replace, sort, summarize of $n obs (nexum64)" Nexum run_nexum64
