# Reference values for _clogit (tests/do/ml/clogit_reference.do): survival's clogit with
# method = "exact" on groups of three to seven observations with one to three positives, two
# covariates (one a time-series lag is not needed: plain variables), and frequency weights
# constant within groups. A frequency weight w on a group is the group repeated w times, which
# is how the reference is fitted. Writes clogit_data.csv and clogit.golden beside the do-file.
# Usage: Rscript stats/ml/testdata/make_clogit_reference.R
suppressPackageStartupMessages(library(survival))
out <- "tests/do/ml"
set.seed(20261217)
G <- 40
rows <- list()
for (g in 1:G) {
  n <- sample(3:7, 1)
  m <- min(n - 1, sample(1:3, 1))
  x1 <- round(rnorm(n), 3)
  x2 <- round(runif(n, -2, 2), 3)
  eta <- 0.8 * x1 - 0.5 * x2
  pos <- sample(seq_len(n), m, prob = exp(eta) / sum(exp(eta)))
  y <- as.integer(seq_len(n) %in% pos)
  w <- sample(1:3, 1)
  rows[[g]] <- data.frame(g = g, y = y, x1 = x1, x2 = x2, w = w)
}
d <- do.call(rbind, rows)
# An uninformative group and a covariate constant within groups, for the notes.
d <- rbind(d, data.frame(g = G + 1, y = 0L, x1 = c(0.1, 0.2, 0.3), x2 = c(1, 2, 3), w = 1))
d$z <- d$g %% 3
write.csv(d, file.path(out, "clogit_data.csv"), row.names = FALSE, quote = FALSE)

num <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
mat <- function(name, m) {
  m <- as.matrix(m)
  r <- apply(m, 1, num)
  sprintf("matrix input %s = (%s)", name, paste(r, collapse = " \\ "))
}
fit1 <- function(dd, wt) {
  if (wt) {
    # each group repeated w times as separate strata
    idx <- rep(seq_len(nrow(dd)), dd$w)
    rep_id <- unlist(lapply(dd$w, seq_len))
    dd <- dd[idx, ]
    dd$g <- dd$g * 10 + rep_id
  }
  clogit(y ~ x1 + x2 + strata(g), data = dd, method = "exact")
}
lines <- "* made by stats/ml/testdata/make_clogit_reference.R"
for (case in list(list("U", FALSE), list("W", TRUE))) {
  f <- fit1(d[d$g <= G, ], case[[2]])
  lines <- c(lines, mat(paste0(case[[1]], "b"), t(coef(f))), mat(paste0(case[[1]], "V"), vcov(f)),
             sprintf("scalar %sll = %.17g", case[[1]], f$loglik[2]),
             sprintf("scalar %sll0 = %.17g", case[[1]], f$loglik[1]))
}
writeLines(lines, file.path(out, "clogit.golden"))
