#!/usr/bin/env bash
# EPS output: a scatter of 1,000,000 circles written as an EPS file by the PostScript graph
# renderer (from a serset scatter record, and from point records), beside R's postscript() device
# plotting the same number of points with pch=1.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$exe" "$work"' EXIT
bench_build "$bench_top/bench/ps_render_bench.cpp" "$exe" || exit 1
$bench_pin "$exe" "$work" | bench_show
if have_r; then
  $bench_pin Rscript -e '
    n <- 1000000; set.seed(1)
    x <- runif(n); y <- runif(n)
    f <- tempfile(fileext = ".eps")
    t <- system.time({
      postscript(f, width = 6, height = 4, horizontal = FALSE, onefile = FALSE, paper = "special")
      plot(x, y, pch = 1, axes = FALSE, xlab = "", ylab = "")
      dev.off()
    })[["elapsed"]]
    message(sprintf("R: %d bytes", file.size(f)))
    unlink(f)
    cat(sprintf("row\tEPS of 1M circles (serset scatter)\tR\t%.4f\n", t))' | bench_show
fi
