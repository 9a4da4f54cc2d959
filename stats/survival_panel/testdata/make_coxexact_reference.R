# References for cox's exact tie methods, on the data of make_cox_reference.R
# (tests/do/survival_panel/cox_data.csv):
# - exact partial likelihood fits from the survival package's coxph(ties = "exact"):
#   coefficients, variances and log likelihoods, plain, with strata, with entry times, both;
# - the exact marginal log likelihood at fixed coefficients with every group's integral by
#   integrate() instead of the 15-point rule, and the rule's own error beside it (the sum over
#   the groups of the difference of the log integral between the rule and integrate()).
# Writes tests/do/survival_panel/coxexact.golden (run from the repository root, after
# make_cox_reference.R and before make_coxexact_reference.py:
# Rscript stats/survival_panel/testdata/make_coxexact_reference.R).
suppressMessages(library(survival))
out <- file.path("tests", "do", "survival_panel")
dat <- read.csv(file.path(out, "cox_data.csv"))
g17 <- function(v) sprintf("%.17g", v)
lines <- c("* made by stats/survival_panel/testdata/make_coxexact_reference.R")
rowmat <- function(name, v) {
  lines <<- c(lines, sprintf("matrix %s = (%s)", name, paste(g17(v), collapse = ", ")))
}
sqmat <- function(name, V) {
  rows <- apply(V, 1, function(r) paste(g17(r), collapse = ", "))
  lines <<- c(lines, sprintf("matrix %s = (%s)", name, paste(rows, collapse = " \\ ")))
}
scal <- function(name, v) lines <<- c(lines, sprintf("scalar %s = %s", name, g17(v)))
fit_out <- function(tag, f) {
  rowmat(paste0("b_", tag), coef(f))
  sqmat(paste0("V_", tag), vcov(f))
  scal(paste0("ll_", tag), f$loglik[2])
  scal(paste0("ll0_", tag), f$loglik[1])
}
ctl <- coxph.control(eps = 1e-12, iter.max = 100, toler.chol = 1e-14)
fit_out("xp", coxph(Surv(t, d) ~ x1 + x2, data = dat, ties = "exact", control = ctl))
fit_out("xps", coxph(Surv(t, d) ~ x1 + x2 + strata(s), data = dat, ties = "exact", control = ctl))
# With entry times coxph's exact method enumerates the subsets of every risk set, beyond reach
# for groups of 20; the same likelihood is the conditional logistic one of the risk sets laid
# out as strata (a failure time's members at risk, its failures the cases), which clogit fits
# by the recursion.
risksets <- function(st) {
  out <- NULL
  for (s in unique(st)) {
    ins <- st == s
    for (tf in sort(unique(dat$t[ins & dat$d == 1]))) {
      risk <- which(ins & dat$t0 < tf & dat$t >= tf)
      out <- rbind(out, data.frame(set = paste(s, tf), case = as.integer(dat$d[risk] == 1 & dat$t[risk] == tf),
                                   x1 = dat$x1[risk], x2 = dat$x2[risk]))
    }
  }
  out
}
rs1 <- risksets(rep(1, nrow(dat)))
fit_out("xpt", clogit(case ~ x1 + x2 + strata(set), data = rs1, method = "exact", control = ctl))
rs2 <- risksets(dat$s)
fit_out("xpst", clogit(case ~ x1 + strata(set), data = rs2, method = "exact", control = ctl))

# The 15-point rule as the engine holds it (nodes to 12 decimals, weights to 12 digits).
lagx <- c(0.093307812017, 0.492691740302, 1.215595412071, 2.269949526204, 3.667622721751,
          5.425336627414, 7.565916226613, 10.120228568019, 13.130282482176, 16.654407708330,
          20.776478899449, 25.623894226729, 31.407519169754, 38.530683306486, 48.026085572686)
lagw <- c(0.218234885940, 0.342210177923, 0.263027577942, 0.126425818106, 0.0402068649210,
          0.00856387780361, 0.00121243614721, 0.000111674392344, 6.45992676202e-06,
          2.22631690710e-07, 4.22743038498e-09, 3.92189726704e-11, 1.45651526407e-13,
          1.48302705111e-16, 1.60059490621e-20)
# Marginal log likelihood at b: strata st, entry times t0, weights w (NULL: none). Members at
# risk at a failure time tf: entered before tf (t0 < tf) and not yet left (t >= tf). A single
# failure of weight 1 gives the Breslow term; every other group the log of its integral.
marginal <- function(b, X, st, t0, w) {
  eta <- drop(X %*% b)
  e <- exp(eta)
  if (is.null(w)) w <- rep(1, length(eta))
  ll <- 0; err <- 0
  for (s in unique(st)) {
    ins <- st == s
    for (tf in sort(unique(dat$t[ins & dat$d == 1]))) {
      fail <- ins & dat$d == 1 & dat$t == tf
      risk <- ins & t0 < tf & dat$t >= tf
      if (sum(fail) == 1 && w[fail] == 1) {
        ll <- ll + eta[fail] - log(sum(w[risk] * e[risk]))
        next
      }
      S0 <- sum(w[risk & !fail] * e[risk & !fail])
      if (S0 <= 0) next
      ef <- e[fail]; wf <- w[fail]
      f <- function(t) sapply(t, function(u) exp(-u) * prod((1 - exp(-ef * u / S0))^wf))
      I <- integrate(f, 0, Inf, rel.tol = 1e-13, abs.tol = 0, subdivisions = 1000L)$value
      rule <- sum(lagw * sapply(lagx, function(u) prod((1 - exp(-ef * u / S0))^wf)))
      ll <- ll + log(I)
      err <- err + abs(log(rule) - log(I))
    }
  }
  c(ll, err)
}
X <- as.matrix(dat[, c("x1", "x2")])
pts <- list(c(0, 0), c(0.4, -0.7), c(-0.3, 1.1))
for (i in seq_along(pts)) {
  a <- marginal(pts[[i]], X, rep(1, nrow(dat)), rep(0, nrow(dat)), NULL)
  scal(sprintf("lli_xm%d", i), a[1])
  scal(sprintf("err_xm%d", i), a[2])
  a <- marginal(pts[[i]], X, dat$s, dat$t0, dat$w)
  scal(sprintf("lli_xmw%d", i), a[1])
  scal(sprintf("err_xmw%d", i), a[2])
}
writeLines(lines, file.path(out, "coxexact.golden"))
