# Reference values for _ologit, _oprobit and _mlogit with sampling weights and clusters
# (tests/do/ml/weighted_cluster_reference.do). Two data sets, written beside the do-file:
# - house_cluster.csv: MASS's housing table expanded to its 1,681 respondents, with a cluster id
#   cl (1-60, shuffled), a weight w (0.5-3, two decimals) and a whole-number weight wi (1-4);
# - apiclus1.csv: survey's one-stage cluster sample of schools, with the school type as the
#   outcome stypen (E 1, H 2, M 3), the districts dnum as clusters and the weight pw.
# Each model is fitted here by Newton's method with its analytic derivatives, weighted by the
# raw weights; the variance is the linearised one a survey design gives, D M D with D the
# inverse of minus the weighted Hessian and M = G/(G-1) sum_j T_j T_j', T_j the weighted score
# total of cluster j (without clusters N/(N-1) sum_i w_i^2 s_i s_i'). survey's svyolr is fitted
# beside the ordered models and its variance printed against these, as a second opinion (it
# agrees as far as its quasi-Newton optimiser goes, four to six digits).
# Usage: Rscript stats/ml/testdata/make_weighted_cluster_reference.R
suppressPackageStartupMessages({library(MASS); library(survey)})
out <- "tests/do/ml"

h <- housing[rep(seq_len(nrow(housing)), housing$Freq), ]
n <- nrow(h)
set.seed(231)
house <- data.frame(sat = as.integer(h$Sat), infl2 = as.integer(h$Infl == "Medium"),
                    infl3 = as.integer(h$Infl == "High"), cont = as.integer(h$Cont == "High"))
house$cl <- sample(rep(1:60, length.out = n))
house$w <- round(runif(n, 0.5, 3), 2)
house$wi <- sample(1:4, n, replace = TRUE)
write.csv(house, file.path(out, "house_cluster.csv"), row.names = FALSE, quote = FALSE)

data(api)
api <- data.frame(stypen = as.integer(apiclus1$stype), ell = apiclus1$ell, meals = apiclus1$meals,
                  pw = apiclus1$pw, dnum = apiclus1$dnum)
write.csv(api, file.path(out, "apiclus1.csv"), row.names = FALSE, quote = FALSE)

# The clustered (or, with cl NULL, the robust) sandwich from unweighted scores S (n x k), the
# weights and minus the weighted Hessian.
sandwich_of <- function(S, w, negH, cl) {
  D <- solve(negH)
  if (is.null(cl)) {
    N <- nrow(S)
    M <- crossprod(S * w) * N / (N - 1)
  } else {
    T <- rowsum(S * w, cl)
    G <- nrow(T)
    M <- crossprod(T) * G / (G - 1)
  }
  D %*% M %*% D
}

# Newton steps from th on a likelihood whose pieces(th) give its weighted score g and Hessian H,
# until a step is below 1e-14; the fit's coefficients, score rows, minus Hessian and log likelihood.
newton <- function(pieces, th) {
  for (it in 1:100) {
    q <- pieces(th)
    step <- solve(-q$H, q$g)
    th <- th + step
    if (max(abs(step)) < 1e-14) break
  }
  q <- pieces(th)
  list(b = th, S = q$S, negH = -q$H, ll = q$ll)
}

# Ordered model: P(y = j) = F(cut_j - xb) - F(cut_{j-1} - xb). u and l are linear in the
# parameters (b, cuts) with gradients Au and Al, so the observation's log P has gradient
# (f(u) Au - f(l) Al)/P and Hessian (f'(u) Au Au' - f'(l) Al Al')/P - g g'.
ordered_fit <- function(y, X, w, link, start) {
  F <- if (link == "logit") plogis else pnorm
  f <- if (link == "logit") dlogis else dnorm
  fp <- if (link == "logit") function(t) dlogis(t) * (1 - 2 * plogis(t)) else function(t) -t * dnorm(t)
  K <- max(y); p <- ncol(X); k <- p + K - 1; nn <- length(y)
  pieces <- function(th) {
    b <- th[1:p]; cuts <- th[p + 1:(K - 1)]
    z <- drop(X %*% b)
    Au <- cbind(-X, matrix(0, nn, K - 1)); Al <- Au
    up <- y < K; lo <- y > 1
    Au[cbind(which(up), p + y[up])] <- 1
    Al[cbind(which(lo), p + y[lo] - 1)] <- 1
    u <- ifelse(up, cuts[pmin(y, K - 1)] - z, Inf)
    l <- ifelse(lo, cuts[pmax(y - 1, 1)] - z, -Inf)
    P <- F(u) - F(l)
    fu <- ifelse(up, f(u), 0); fl <- ifelse(lo, f(l), 0)
    fpu <- ifelse(up, fp(u), 0); fpl <- ifelse(lo, fp(l), 0)
    S <- (Au * fu - Al * fl) / P
    H <- crossprod(Au, Au * (w * fpu / P)) - crossprod(Al, Al * (w * fpl / P)) - crossprod(S, S * w)
    list(ll = sum(w * log(P)), S = S, g = colSums(S * w), H = H)
  }
  newton(pieces, start)
}

# Multinomial logit with the given base outcome: one equation (regressors, then the constant)
# per other outcome in ascending order.
mlogit_fit <- function(y, X, w, base) {
  X <- cbind(X, 1)
  outs <- setdiff(sort(unique(y)), base)
  Q <- length(outs); e <- ncol(X); nn <- length(y)
  Y <- sapply(outs, function(o) as.numeric(y == o))
  pieces <- function(b) {
    B <- matrix(b, e, Q)
    E <- exp(X %*% B)
    Pr <- E / (1 + rowSums(E))
    R <- Y - Pr
    S <- do.call(cbind, lapply(1:Q, function(q) X * R[, q]))
    H <- matrix(0, Q * e, Q * e)
    for (q in 1:Q) for (r in 1:Q) {
      a <- w * (Pr[, q] * (q == r) - Pr[, q] * Pr[, r])
      H[(q - 1) * e + 1:e, (r - 1) * e + 1:e] <- -crossprod(X, X * a)
    }
    list(ll = sum(w * log(ifelse(y == base, 1 - rowSums(Pr), rowSums(Y * Pr)))), S = S,
         g = colSums(S * w), H = H)
  }
  newton(pieces, rep(0, Q * e))
}

num <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
mat <- function(name, m) {
  m <- as.matrix(m)
  sprintf("matrix input %s = (%s)", name, paste(apply(m, 1, num), collapse = " \\ "))
}
lines <- "* made by stats/ml/testdata/make_weighted_cluster_reference.R"
emit <- function(p, fit, V) {
  lines <<- c(lines, mat(paste0(p, "b"), t(fit$b)), mat(paste0(p, "V"), V),
              sprintf("scalar %sll = %.17g", p, fit$ll))
}

X <- as.matrix(house[, c("infl2", "infl3", "cont")])
wts <- list(W = house$w, I = house$wi)
for (link in c("logit", "probit")) {
  L <- if (link == "logit") "OL" else "OP"
  method <- if (link == "logit") "logistic" else "probit"
  p0 <- polr(factor(sat) ~ infl2 + infl3 + cont, data = house, method = method)
  start <- c(coef(p0), p0$zeta)
  for (wn in names(wts)) {
    fit <- ordered_fit(house$sat, X, wts[[wn]], link, start)
    Vc <- sandwich_of(fit$S, wts[[wn]], fit$negH, house$cl)
    emit(paste0(L, wn), fit, Vc)
    if (wn == "W") {
      lines <- c(lines, mat(paste0(L, wn, "Vr"), sandwich_of(fit$S, wts[[wn]], fit$negH, NULL)))
      des <- svydesign(ids = ~cl, weights = ~w, data = transform(house, fsat = factor(sat)))
      s <- svyolr(fsat ~ infl2 + infl3 + cont, design = des, method = method)
      cat(L, wn, "svyolr against the hand sandwich: coefficients",
          max(abs(c(coef(s)) / fit$b - 1)), " variance", max(abs(vcov(s) / Vc - 1)), "\n")
    }
  }
}
for (wn in names(wts)) {
  fit <- mlogit_fit(house$sat, X, wts[[wn]], 2)
  emit(paste0("ML", wn), fit, sandwich_of(fit$S, wts[[wn]], fit$negH, house$cl))
}
fit <- mlogit_fit(api$stypen, as.matrix(api[, c("ell", "meals")]), api$pw, 1)
emit("API", fit, sandwich_of(fit$S, api$pw, fit$negH, api$dnum))
writeLines(lines, file.path(out, "weighted_cluster.golden"))
