# Reference values for _logit, _probit, _ologit, _oprobit, _tobit and _cnreg
# (tests/do/ml/ml12_reference.do): R's glm (binomial logit and probit links), MASS's polr,
# AER's tobit and survival's survreg (per-observation censoring), with robust and clustered
# variances from sandwich times the small-sample factors N/(N-1) and G/(G-1). Frequency
# weights are fitted on the expanded rows. Writes ml12_data.csv and ml12.golden beside the
# do-file. Usage: Rscript stats/ml/testdata/make_ml12_reference.R
suppressPackageStartupMessages({library(MASS); library(AER); library(survival); library(sandwich)})
out <- "tests/do/ml"
set.seed(20261217)
n <- 300
x1 <- round(rnorm(n), 3)
x2 <- round(runif(n, -2, 2), 3)
g <- rep(1:30, each = 10)
w <- sample(1:3, n, replace = TRUE)
eta <- 0.3 + 0.8 * x1 - 0.5 * x2
yb <- as.integer(runif(n) < plogis(eta))
lat <- eta + rlogis(n)
yo <- cut(lat, c(-Inf, -0.5, 0.7, 1.8, Inf), labels = FALSE)
yo <- c(2, 5, 7, 9)[yo]
ys <- round(1 + 0.9 * x1 - 0.6 * x2 + rnorm(n), 3)
yt <- pmax(ys, 0.5)             # left-censored at 0.5
yt2 <- pmin(pmax(ys, 0.5), 2.5) # and right-censored at 2.5
cz <- ifelse(ys < 0.2, -1L, ifelse(ys > 2.2, 1L, 0L))   # censoring codes per observation
yc <- ifelse(cz < 0, 0.2, ifelse(cz > 0, 2.2, ys))
d <- data.frame(x1, x2, g, w, yb, yo, yt, yt2, yc, cz)
write.csv(d, file.path(out, "ml12_data.csv"), row.names = FALSE, quote = FALSE)

num <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
mat <- function(name, m) {
  m <- as.matrix(m)
  sprintf("matrix input %s = (%s)", name, paste(apply(m, 1, num), collapse = " \\ "))
}
sc <- function(name, v) sprintf("scalar %s = %.17g", name, v)
lines <- "* made by stats/ml/testdata/make_ml12_reference.R"
emit <- function(p, b, V, ll, ll0) {
  lines <<- c(lines, mat(paste0(p, "b"), t(b)), mat(paste0(p, "V"), V), sc(paste0(p, "ll"), ll))
  if (!is.null(ll0)) lines <<- c(lines, sc(paste0(p, "ll0"), ll0))
}
# glm orders the constant first; the estimators put it last.
reord <- function(v) c(v[-1], v[1])
reordV <- function(V) { i <- c(2:nrow(V), 1); V[i, i] }
# The inverse observed information of a probit glm.
obsV <- function(f) {
  X <- model.matrix(f); y <- f$y; z <- drop(X %*% coef(f))
  s <- ifelse(y == 1, dnorm(z) / pnorm(z), -dnorm(z) / pnorm(-z))
  solve(crossprod(X, X * (s * (s + z))))
}
de <- d[rep(seq_len(n), d$w), ]
for (link in c("logit", "probit")) {
  P <- toupper(substr(link, 1, 1))
  f <- glm(yb ~ x1 + x2, family = binomial(link), data = d, control = glm.control(epsilon = 1e-14, maxit = 100))
  f0 <- glm(yb ~ 1, family = binomial(link), data = d)
  # glm's variance is the expected information; for probit the maximiser's is the observed
  # one, so the bread is the observed information there (the scores are estfun's either way).
  B <- if (link == "logit") vcov(f) else obsV(f)
  U <- estfun(f)
  Uc <- rowsum(U, d$g)
  G <- nrow(Uc)
  emit(P, reord(coef(f)), reordV(B), logLik(f), logLik(f0))
  lines <- c(lines, mat(paste0(P, "Vr"), reordV(B %*% crossprod(U) %*% B * n / (n - 1))),
             mat(paste0(P, "Vc"), reordV(B %*% crossprod(Uc) %*% B * G / (G - 1))))
  fw <- glm(yb ~ x1 + x2, family = binomial(link), data = de, control = glm.control(epsilon = 1e-14, maxit = 100))
  fw0 <- glm(yb ~ 1, family = binomial(link), data = de)
  emit(paste0(P, "W"), reord(coef(fw)), reordV(if (link == "logit") vcov(fw) else obsV(fw)), logLik(fw), logLik(fw0))
}
# Ordered: polr's zeta are the cut points; ll_0 is the marginal proportions' likelihood.
prop <- table(d$yo) / n
for (m in c("logistic", "probit")) {
  P <- if (m == "logistic") "OL" else "OP"
  f <- polr(factor(yo) ~ x1 + x2, data = d, method = m, Hess = TRUE,
            control = list(reltol = 1e-15, maxit = 1000))
  # polr's Hessian is a finite-difference one; the variance here is the inverse of numDeriv's
  # Richardson Hessian of the ordered log likelihood at polr's estimates.
  F <- if (m == "logistic") plogis else pnorm
  X <- cbind(d$x1, d$x2); yi <- match(d$yo, sort(unique(d$yo)))
  nll <- function(th) {
    z <- drop(X %*% th[1:2]); cut <- c(-Inf, th[-(1:2)], Inf)
    -sum(log(F(cut[yi + 1] - z) - F(cut[yi] - z)))
  }
  th <- c(coef(f), f$zeta)
  B <- solve(numDeriv::hessian(nll, th))
  emit(P, th, B, -nll(th), sum(table(d$yo) * log(prop)))
  # Clustered sandwich: per-observation scores by numDeriv's Jacobian, summed by cluster.
  lli <- function(th) {
    z <- drop(X %*% th[1:2]); cut <- c(-Inf, th[-(1:2)], Inf)
    log(F(cut[yi + 1] - z) - F(cut[yi] - z))
  }
  Uc <- rowsum(numDeriv::jacobian(lli, th), d$g)
  lines <- c(lines, mat(paste0(P, "Vc"), B %*% crossprod(Uc) %*% B * nrow(Uc) / (nrow(Uc) - 1)))
}
# Tobit: AER reports log(scale); the estimator's last parameter is sigma itself.
tob <- function(f, p) {
  k <- length(coef(f))
  s <- f$scale
  J <- diag(k + 1); J[k + 1, k + 1] <- s
  V <- J %*% vcov(f) %*% t(J)
  b <- c(coef(f)[-1], coef(f)[1], s)
  i <- c(2:k, 1, k + 1)
  emit(p, b, V[i, i], logLik(f), NULL)
}
ctl <- survreg.control(rel.tolerance = 1e-13, maxiter = 200)
t1 <- tobit(yt ~ x1 + x2, left = 0.5, data = d, control = ctl)
t10 <- tobit(yt ~ 1, left = 0.5, data = d, control = ctl)
tob(t1, "T")
lines <- c(lines, sc("Tll0", logLik(t10)))
t2 <- tobit(yt2 ~ x1 + x2, left = 0.5, right = 2.5, data = d, control = ctl)
t20 <- tobit(yt2 ~ 1, left = 0.5, right = 2.5, data = d, control = ctl)
tob(t2, "T2")
lines <- c(lines, sc("T2ll0", logLik(t20)))
lo <- ifelse(d$cz < 0, NA, d$yc)
hi <- ifelse(d$cz > 0, NA, d$yc)
c1 <- survreg(Surv(lo, hi, type = "interval2") ~ x1 + x2, data = d, dist = "gaussian", control = ctl)
c10 <- survreg(Surv(lo, hi, type = "interval2") ~ 1, data = d, dist = "gaussian", control = ctl)
tob(c1, "C")
lines <- c(lines, sc("Cll0", logLik(c10)))
writeLines(lines, file.path(out, "ml12.golden"))
