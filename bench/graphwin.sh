#!/usr/bin/env bash
# Graph windows of nexum64 (offscreen): a graph7 scatter of N points saved from its window as PNG
# and as PDF, and a repaint of the exposed window (a grab of the window written as PNG, an upper
# bound: the view paints its kept image, no replay), beside R drawing the same points with its
# cairo png() and cairo_pdf() devices at the same size, in the same run. Target: within 2x of R.
#   bash bench/graphwin.sh [points]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
NEXUM64=${NEXUM64:-$BENCH_BUILD/cocoa/nexum64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work NEXUMTMP=$work
export QT_QPA_PLATFORM=offscreen NEXUM_TEST_DRIVER=1 NEXUM_SCREEN=1600x1200
save() { printf '%s\n' '@@ focus title:Graph' '@@ action saveDocumentAs:' "@@ choose $work/$1 $2"; }
# The engine's timers bracket the driver's lines, which run in order between commands.
{
  printf '%s\n' 'set more off' 'set memory 1g' "set obs $n" \
    'generate double x = mod(_n * 0.6180339887498949, 1)' 'generate double y = mod(_n * 0.4142135623730951, 1)' \
    'graph7 y x' '@@ resize title:Graph 800 600' '@@ dump title:Graph' 'timer clear' \
    'timer on 1'; save g.png 2; printf '%s\n' 'timer off 1' 'timer on 2'; save g.pdf 1
  printf '%s\n' 'timer off 2' 'timer on 3' "@@ shot title:Graph $work/shot.png" 'timer off 3' 'timer list'
} > "$work/in.txt"
bench_nexum --exe "$NEXUM64" < "$work/in.txt" > "$work/out.txt"
size=$(sed -n 's/^@@ view: "" bounds=\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' "$work/out.txt" | head -1)
read -r l t r b <<< "$size"
w=$((r - l)) h=$((b - t))
secs() { sed -n "s/^ *$1: *\([0-9.]*\) .*/\1/p" "$work/out.txt" | tail -1; }
[ -s "$work/g.png" ] && [ -s "$work/g.pdf" ] || { echo "graphwin: the window saved nothing" >&2; exit 1; }
bench_row "graph of $n points to PNG ${w}x${h}" Nexum "$(secs 1)"
bench_row "graph of $n points to PDF" Nexum "$(secs 2)"
bench_row "repaint of the graph window ${w}x${h}" Nexum "$(secs 3)"
if have_r; then
  Rscript - "$n" "$w" "$h" "$work" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1]); w <- as.numeric(a[2]); h <- as.numeric(a[3])
i <- seq_len(n); x <- (i * 0.6180339887498949) %% 1; y <- (i * 0.4142135623730951) %% 1
t1 <- system.time({ png(file.path(a[4], "r.png"), w, h, type = "cairo"); plot(x, y); dev.off() })[["elapsed"]]
t2 <- system.time({ cairo_pdf(file.path(a[4], "r.pdf"), w / 72, h / 72); plot(x, y); dev.off() })[["elapsed"]]
cat(sprintf("row\tgraph of %d points to PNG %dx%d\tR\t%.4f\n", n, w, h, t1))
cat(sprintf("row\tgraph of %d points to PDF\tR\t%.4f\n", n, t2))
RS
fi
