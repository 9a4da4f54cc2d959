#!/usr/bin/env bash
# Graphs of nexum-carbon beside R's cairo devices, same run: `graph7 y x` of n points drawn into
# the graph window, then to PNG and to PDF, against R's `png(type = "cairo")` and `cairo_pdf()` of
# the same scatter at the same size. Timed by each program's own timer; best of three runs.
#   bash bench/carbon_graph.sh [points]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
build=${BENCH_BUILD:-$bench_top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME=$work XDG_RUNTIME_DIR=$work
best() { sort -n | head -1; }
body() {
  cat <<IN
set memory 200m
set more off
set obs $n
set seed 1
gen x = uniform()
gen y = x + uniform()
timer clear
timer on 1
graph7 y x
timer off 1
timer on 2
translate @Graph "$work/g.png", replace
timer off 2
timer on 3
translate @Graph "$work/g.pdf", translator(Graph2pdf) replace
timer off 3
timer list
IN
}
col() { awk -v t="$1:" '$1 == t {print $NF}'; }
t1=$(for r in 1 2 3; do body | $bench_pin "$build/carbon/nexum-carbon" -q 2>/dev/null | col 1; done | best)
t2=$(for r in 1 2 3; do body | $bench_pin "$build/carbon/nexum-carbon" -q 2>/dev/null | col 2; done | best)
t3=$(for r in 1 2 3; do body | $bench_pin "$build/carbon/nexum-carbon" -q 2>/dev/null | col 3; done | best)
r_png=$(for r in 1 2 3; do Rscript -e "set.seed(1); x <- runif($n); y <- x + runif($n);
  t <- system.time({png('$work/r.png', width = 550, height = 400, type = 'cairo'); plot(x, y); invisible(dev.off())})
  cat(t[['elapsed']], '\n', sep = '')"; done | best)
r_pdf=$(for r in 1 2 3; do Rscript -e "set.seed(1); x <- runif($n); y <- x + runif($n);
  t <- system.time({cairo_pdf('$work/r.pdf', width = 5.5, height = 4); plot(x, y); invisible(dev.off())})
  cat(t[['elapsed']], '\n', sep = '')"; done | best)
printf "%d points: window %8.3f s, PNG %8.3f s (R png %8.3f s, ratio %.2f), PDF %8.3f s (R cairo_pdf %8.3f s, ratio %.2f)\n" \
  "$n" "$t1" "$t2" "$r_png" "$(echo "$t2 / $r_png" | bc -l)" "$t3" "$r_pdf" "$(echo "$t3 / $r_pdf" | bc -l)"
