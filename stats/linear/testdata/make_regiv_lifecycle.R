# Two-stage least squares on R's LifeCycleSavings by hand, for the form _regress's page shows:
# sr on the endogenous pop15 and the exogenous ddpi, with ddpi, pop75 and dpi as the
# instruments. b = (X'P X)^-1 X'P y with P the projection on Z, the residuals with the actual
# regressors, V = rss / (N - k) (X'P X)^-1. Writes tests/do/linear/lifecycle.csv and
# tests/do/linear/regiv_lifecycle.golden (run from the repository root:
# Rscript stats/linear/testdata/make_regiv_lifecycle.R).
d <- LifeCycleSavings
out <- file.path("tests", "do", "linear")
write.csv(d, file.path(out, "lifecycle.csv"), row.names = FALSE)
X <- cbind(d$pop15, d$ddpi, 1)
Z <- cbind(d$ddpi, d$pop75, d$dpi, 1)
y <- d$sr
P <- Z %*% solve(crossprod(Z), t(Z))
A <- crossprod(X, P %*% X)
b <- solve(A, crossprod(X, P %*% y))[, 1]
r <- y - X %*% b
rss <- sum(r^2)
V <- rss / (nrow(X) - ncol(X)) * solve(A)
num <- function(x) sprintf("%.17g", x)
row <- function(v) paste(num(v), collapse = ", ")
lines <- c("* made by stats/linear/testdata/make_regiv_lifecycle.R",
           paste0("matrix input IVb = (", row(b), ")"),
           paste0("matrix input IVV = (", paste(apply(V, 1, row), collapse = " \\ "), ")"),
           paste0("scalar IVrss = ", num(rss)))
writeLines(lines, file.path(out, "regiv_lifecycle.golden"))
