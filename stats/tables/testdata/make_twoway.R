#!/usr/bin/Rscript
# Writes twoway_reference.tsv (run from any folder: Rscript make_twoway.R): two-way tables of
# counts with their statistics from R.
#   p_exact   fisher.test, two-sided (the network algorithm beyond 2 x 2)
#   p1_exact  2 x 2 only: fisher.test's one-sided p of the tail the first cell lies in
#             (less when its expected value exceeds it, greater when below, the smaller of the
#             two when equal); NA otherwise
#   chi2, p   chisq.test without continuity correction
#   chi2_lr, p_lr   2 sum n log(n / E) and its chi2 tail (no R function gives it directly)
#   V         Cramer's V: the signed phi for 2 x 2, else sqrt(chi2 / N / (min(R, K) - 1))
#   gamma     (P - Q) / (P + Q) from the concordant and discordant pairs
#   taub      cor(x, y, method = "kendall") over the expanded observations
# Numbers are written with 17 significant digits.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
set.seed(20261217)

tables <- list()
add <- function(name, m) tables[[length(tables) + 1]] <<- list(name = name, m = m)
add("diagonal_2x2", matrix(c(1, 0, 0, 1), 2, byrow = TRUE))
add("two_over_35", matrix(c(3, 1, 0, 0, 1, 3), 2, byrow = TRUE))
add("balanced_2x2", matrix(c(5, 5, 5, 5), 2, byrow = TRUE))
add("expected_equals_cell", matrix(c(2, 2, 3, 3), 2, byrow = TRUE))
add("symmetric_3x3", matrix(c(2, 1, 0, 1, 2, 1, 0, 1, 2), 3, byrow = TRUE))
add("wide_2x20", matrix(c(rep(c(1, 0), 10), rep(c(0, 1), 10)), 2, byrow = TRUE) + 1)
add("tall_20x2", t(matrix(c(rep(c(1, 0), 10), rep(c(0, 1), 10)), 2, byrow = TRUE) + 1))
add("skewed_3x4", matrix(c(10, 2, 0, 1, 3, 8, 2, 0, 0, 1, 9, 4), 3, byrow = TRUE))
add("banded_5x5", matrix(c(3, 1, 1, 0, 0, 1, 3, 1, 0, 0, 0, 1, 3, 1, 1, 0, 0, 1, 3, 1, 1, 0, 0, 1, 3), 5, byrow = TRUE))
for (k in 1:40) {
  R <- sample(2:5, 1)
  K <- sample(2:5, 1)
  repeat {
    m <- matrix(rpois(R * K, sample(c(1, 2, 3), 1)), R, K)
    # Margins without zeros, and small enough that the exact test takes well under a second.
    if (all(rowSums(m) > 0) && all(colSums(m) > 0) && sum(m) <= 50) break
  }
  add(sprintf("random_%02d", k), m)
}

stats <- function(m) {
  R <- nrow(m); K <- ncol(m); N <- sum(m)
  E <- outer(rowSums(m), colSums(m)) / N
  chi2 <- unname(suppressWarnings(chisq.test(m, correct = FALSE))$statistic)
  df <- (R - 1) * (K - 1)
  nz <- m > 0
  g2 <- 2 * sum(m[nz] * log(m[nz] / E[nz]))
  V <- if (R == 2 && K == 2) (m[1, 1] * m[2, 2] - m[1, 2] * m[2, 1]) / sqrt(prod(rowSums(m)) * prod(colSums(m))) else sqrt(chi2 / N / (min(R, K) - 1))
  P <- 0; Q <- 0
  for (i in 1:R) for (j in 1:K) {
    P <- P + m[i, j] * sum(m[row(m) > i & col(m) > j])
    Q <- Q + m[i, j] * sum(m[row(m) > i & col(m) < j])
  }
  x <- rep(row(m), m); y <- rep(col(m), m)
  taub <- cor(x, y, method = "kendall")
  p <- fisher.test(m, workspace = 2e8)$p.value
  p1 <- NA
  if (R == 2 && K == 2) {
    e <- sum(m[1, ]) * sum(m[, 1]) / N
    lo <- fisher.test(m, alternative = "less")$p.value
    hi <- fisher.test(m, alternative = "greater")$p.value
    p1 <- if (e > m[1, 1]) lo else if (e < m[1, 1]) hi else min(lo, hi)
  }
  c(p, p1, chi2, pchisq(chi2, df, lower.tail = FALSE), g2, pchisq(g2, df, lower.tail = FALSE), V, (P - Q) / (P + Q), taub)
}

out <- file.path(here, "twoway_reference.tsv")
con <- file(out, "w")
writeLines("# name\tR\tK\tp_exact\tp1_exact\tchi2\tp\tchi2_lr\tp_lr\tV\tgamma\ttaub\tcells (row by row)...", con)
for (t in tables) {
  s <- stats(t$m)
  f <- ifelse(is.na(s), ".", formatC(s, digits = 17, format = "g"))
  writeLines(paste(c(t$name, nrow(t$m), ncol(t$m), f, as.vector(t(t$m))), collapse = "\t"), con)
}
close(con)
