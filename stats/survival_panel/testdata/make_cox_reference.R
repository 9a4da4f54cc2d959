# Cox regression references from the survival package: coefficients, variances and log
# likelihoods (Breslow, Efron, strata, entry times, tt(), weights, cluster), residuals
# (martingale, score, schoenfeld, scaledsch), baseline functions from survfit at covariates 0,
# and a gamma frailty with theta fixed.
# Writes tests/do/survival_panel/cox_data.csv and cox.golden (run from the repository root:
# Rscript stats/survival_panel/testdata/make_cox_reference.R).
suppressMessages(library(survival))
set.seed(20261217)
n <- 240
x1 <- round(rnorm(n), 4)
x2 <- round(runif(n, -1, 1), 4)
s <- rep(1:2, length.out = n)
g <- sample(1:6, n, replace = TRUE)
w <- sample(1:3, n, replace = TRUE)
cl <- sample(1:30, n, replace = TRUE)
lam <- exp(0.5 * x1 - 0.8 * x2)
tt0 <- rexp(n, lam)
t <- pmax(1, ceiling(tt0 * 8))            # integer times: many ties
cens <- ceiling(runif(n, 0, 30))
d <- as.integer(t <= cens)
t <- pmin(t, cens)
t <- pmax(t, 1)
t0 <- ifelse(runif(n) < .3, pmax(0, t - sample(1:4, n, replace = TRUE)), 0)
t0 <- pmin(t0, t - 0.5)
# distinct times for the no-ties cases
u <- round(tt0 * 8 + (1:n) * 1e-4, 6)
d <- as.integer(d)
dat <- data.frame(t = t, d = d, x1 = x1, x2 = x2, s = s, g = g, w = w, cl = cl, t0 = t0, u = u)

out <- file.path("tests", "do", "survival_panel")
g17 <- function(v) sprintf("%.17g", v)
lines <- c("* made by stats/survival_panel/testdata/make_cox_reference.R")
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
fb <- coxph(Surv(t, d) ~ x1 + x2, data = dat, ties = "breslow", control = ctl)
fe <- coxph(Surv(t, d) ~ x1 + x2, data = dat, ties = "efron", control = ctl)
fit_out("bres", fb)
fit_out("efr", fe)
fit_out("sbres", coxph(Surv(t, d) ~ x1 + x2 + strata(s), data = dat, ties = "breslow", control = ctl))
fit_out("sefr", coxph(Surv(t, d) ~ x1 + x2 + strata(s), data = dat, ties = "efron", control = ctl))
fit_out("t0efr", coxph(Surv(t0, t, d) ~ x1 + x2, data = dat, ties = "efron", control = ctl))
fit_out("t0bres", coxph(Surv(t0, t, d) ~ x1 + x2, data = dat, ties = "breslow", control = ctl))
fit_out("wbres", coxph(Surv(t, d) ~ x1 + x2, data = dat, weights = w, ties = "breslow", control = ctl))
fit_out("nt", coxph(Surv(u, d) ~ x1 + x2, data = dat, ties = "efron", control = ctl))
ftt_b <- coxph(Surv(t, d) ~ x1 + tt(x2), data = dat, ties = "breslow", control = ctl,
               tt = function(x, t, ...) x * log(t))
ftt_e <- coxph(Surv(t, d) ~ x1 + tt(x2), data = dat, ties = "efron", control = ctl,
               tt = function(x, t, ...) x * log(t))
fit_out("ttb", ftt_b)
fit_out("tte", ftt_e)
# cluster-robust variance: the engine's small-sample factor clusters/(clusters - 1)
for (m in c("breslow", "efron")) {
  fc <- coxph(Surv(t, d) ~ x1 + x2, data = dat, ties = m, cluster = cl, control = ctl)
  G <- length(unique(dat$cl))
  sqmat(paste0("Vc_", substr(m, 1, 3)), fc$var * G / (G - 1))
}
# robust variance without clusters: the factor N/(N - 1); pweights: the same sandwich
fr <- coxph(Surv(t, d) ~ x1 + x2, data = dat, ties = "breslow", robust = TRUE, control = ctl)
sqmat("Vr_bre", fr$var * n / (n - 1))
fp <- coxph(Surv(t, d) ~ x1 + x2, data = dat, weights = w, ties = "breslow", robust = TRUE, control = ctl)
rowmat("b_pw", coef(fp))
sqmat("Vr_pw", fp$var * n / (n - 1))
# frailty with theta fixed
for (m in c("breslow", "efron")) {
  ff <- coxph(Surv(t, d) ~ x1 + x2 + frailty(g, theta = .5), data = dat, ties = m,
              control = coxph.control(eps = 1e-12, iter.max = 200, outer.max = 50))
  rowmat(paste0("bf_", substr(m, 1, 3)), c(coef(ff), ff$frail))
}
# residuals and baseline functions per observation
res <- dat
for (m in c("breslow", "efron")) {
  f <- if (m == "breslow") fb else fe
  k <- substr(m, 1, 3)
  res[[paste0("mg_", k)]] <- residuals(f, type = "martingale")
  sc <- residuals(f, type = "score")
  res[[paste0("esr1_", k)]] <- sc[, 1]
  res[[paste0("esr2_", k)]] <- sc[, 2]
  sch <- residuals(f, type = "schoenfeld")
  ssc <- residuals(f, type = "scaledsch")
  ev <- which(dat$d == 1)
  # residuals(type = "schoenfeld") come sorted by time; rownames carry the times only, so
  # the observations are matched through the sorted order of the events
  idx <- ev[order(dat$t[ev], method = "radix")]
  for (j in 1:2) {
    v <- rep(NA, n); v[idx] <- sch[, j]; res[[paste0("sch", j, "_", k)]] <- v
    v <- rep(NA, n); v[idx] <- ssc[, j]; res[[paste0("ssc", j, "_", k)]] <- v
  }
  # the product-limit survivor (stype 1) of a Breslow fit; the cumulative hazard with the
  # tie correction of the fit's method (ctype 1 Breslow, 2 Efron, which survfit gives with stype 2)
  sf <- survfit(f, newdata = data.frame(x1 = 0, x2 = 0), stype = 1, ctype = 1)
  sh <- if (m == "breslow") sf else survfit(f, newdata = data.frame(x1 = 0, x2 = 0), stype = 2, ctype = 2)
  S <- stepfun(sf$time, c(1, sf$surv))
  Hs <- stepfun(sh$time, c(0, sh$cumhaz))
  res[[paste0("bs_", k)]] <- S(dat$t)
  res[[paste0("bh_", k)]] <- Hs(dat$t)
}
# residuals of a frequency-weighted Breslow fit are per unit of weight
fw <- coxph(Surv(t, d) ~ x1 + x2, data = dat, weights = w, ties = "breslow", control = ctl)
res$mg_w <- residuals(fw, type = "martingale")
scw <- residuals(fw, type = "score")
res$esr1_w <- scw[, 1]
res$esr2_w <- scw[, 2]
f <- function(v) ifelse(is.na(v), "", sprintf("%.17g", v))
write.table(as.data.frame(lapply(res, f)), file.path(out, "cox_data.csv"), sep = ",", quote = FALSE,
            row.names = FALSE)
writeLines(lines, file.path(out, "cox.golden"))
