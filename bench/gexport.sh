#!/usr/bin/env bash
# Graph exports: a display list of 100,000 circle markers and 100,000 line segments written as a
# 2000 x 1500 PNG and as a PDF, beside the same shapes drawn straight through cairo the way the
# renderer draws them (limit); scatters of 100k and 1M points to PDF and PNG beside R; and a graph
# file of 1M points to PDF beside the same file to EPS.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/gexport_bench.cpp" "$exe" || exit 1
$bench_pin "$exe" | bench_show

# A scatter of n points (graph7 y x: hollow circles) exported to PDF and to PNG beside R's pdf()
# and png(type = "cairo") of plot(x, y), each timed by its own program's timer around the export;
# the peak memory of each whole process (data, graph and export) goes to standard error.
scatter() {
  local n=$1 kind=$2 work t m
  work=$(mktemp -d)
  cat > "$work/s.do" <<IN
set memory 300m
set obs $n
set seed 1
gen x = uniform()
gen y = x + uniform()
graph7 y x
timer clear
timer on 1
translate @Graph "$work/s.$kind", replace
timer off 1
timer list
IN
  ( cd "$work" && /usr/bin/time -f "%M" -o "$work/mem" $bench_pin "$NEXUM" -b do s.do >/dev/null 2>&1 )
  t=$(awk '$1 == "1:" {print $NF}' "$work/s.log")
  m=$(cat "$work/mem")
  [ -n "$t" ] && bench_row "scatter of $3 points to ${kind^^}" Nexum "$t"
  [ -n "$m" ] && echo "scatter of $3 points to ${kind^^}: Nexum peak memory $((m / 1024)) MB" >&2
  if have_r; then
    local dev="pdf('$work/r.pdf')"
    [ "$kind" = png ] && dev="png('$work/r.png', width = 550, height = 400, type = 'cairo')"
    t=$(/usr/bin/time -f "%M" -o "$work/rmem" $bench_pin Rscript -e "set.seed(1); n <- $n; x <- runif(n); y <- x + runif(n)
      t <- system.time({$dev; plot(x, y); invisible(dev.off())}); cat(t[['elapsed']], '\n', sep = '')" 2>/dev/null)
    [ -n "$t" ] && bench_row "scatter of $3 points to ${kind^^}" R "$t"
    echo "scatter of $3 points to ${kind^^}: R peak memory $(( $(cat "$work/rmem") / 1024 )) MB" >&2
  fi
  rm -rf "$work"
}
# A graph file of a million points (graph7 y x, symbol(.)) translated to PDF and to EPS, each in a
# process of its own timed by the do-file's timer around the translation; the peak memory of each
# whole process goes to standard error. The EPS writer streams its records to the file; the PDF
# writer keeps the page in memory until it ends.
gph_file() {
  local work t m kind
  work=$(mktemp -d)
  cat > "$work/make.do" <<IN
set memory 300m
set obs 1000000
set seed 1
gen x = uniform()
gen y = x + uniform()
graph7 y x, symbol(.) saving("$work/g.gph", replace)
IN
  ( cd "$work" && "$NEXUM" -b do make.do >/dev/null 2>&1 )
  for kind in pdf eps; do
    printf 'timer clear\ntimer on 1\ntranslate "%s/g.gph" "%s/g.%s", replace\ntimer off 1\ntimer list\n' \
      "$work" "$work" "$kind" > "$work/t.do"
    ( cd "$work" && /usr/bin/time -f "%M" -o "$work/mem" $bench_pin "$NEXUM" -b do t.do >/dev/null 2>&1 )
    t=$(awk '$1 == "1:" {print $NF}' "$work/t.log")
    m=$(cat "$work/mem")
    [ -n "$t" ] && bench_row "gph file of 1M points to ${kind^^}" Nexum "$t"
    [ -n "$m" ] && echo "gph file of 1M points to ${kind^^}: Nexum peak memory $((m / 1024)) MB" >&2
  done
  rm -rf "$work"
}
if [ -x "$NEXUM" ] && [ -x /usr/bin/time ]; then
  scatter 100000 png 100k
  scatter 100000 pdf 100k
  scatter 1000000 pdf 1M
  gph_file
fi
