#!/usr/bin/env bash
# Screen rendering: 100,000 circle markers and 100,000 line segments replayed from a display list
# into a 1100 x 800 cairo view, beside the same shapes drawn straight through cairo (limit) and
# beside R's cairo png device plotting the same number of points and segments.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/gwin_bench.cpp" "$exe" || exit 1
$bench_pin "$exe" | bench_show
if have_r; then
  $bench_pin Rscript -e '
    n <- 100000; set.seed(1)
    x <- runif(n); y <- runif(n); x0 <- runif(n); y0 <- runif(n); x1 <- runif(n); y1 <- runif(n)
    f <- tempfile(fileext = ".png")
    t <- system.time({
      png(f, width = 1100, height = 800, type = "cairo")
      par(mar = c(0, 0, 0, 0))
      plot(x, y, pch = 21, bg = "blue", cex = 0.5, axes = FALSE, xlab = "", ylab = "")
      segments(x0, y0, x1, y1)
      dev.off()
    })[["elapsed"]]
    unlink(f)
    cat(sprintf("row\tgph 100k circles + 100k lines into 1100x800\tR\t%.4f\n", t))' | bench_show
fi
