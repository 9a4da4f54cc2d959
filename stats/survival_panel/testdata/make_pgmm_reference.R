# One-step Arellano-Bond estimate of a simulated dynamic panel, by plm's pgmm.
# Writes tests/do/survival_panel/pgmm_data.csv and pgmm.golden (run from the repository root:
# Rscript stats/survival_panel/testdata/make_pgmm_reference.R). The do-file assembles the same
# estimate from the matrices of _xtzw.
suppressMessages(library(plm))
set.seed(1217)
N <- 200; TT <- 8
id <- rep(1:N, each = TT); t <- rep(1:TT, N)
a <- rep(rnorm(N), each = TT)
x <- round(rnorm(N * TT), 6)
y <- numeric(N * TT)
for (i in 1:N) {
  k <- (i - 1) * TT
  y[k + 1] <- a[k + 1] + rnorm(1)
  for (s in 2:TT) y[k + s] <- 0.5 * y[k + s - 1] + 0.3 * x[k + s] + a[k + s] + rnorm(1)
}
y <- round(y, 6)
d <- data.frame(id = id, t = t, y = y, x = x)
pd <- pdata.frame(d, index = c("id", "t"))
fit <- pgmm(y ~ lag(y, 1) + x | lag(y, 2:99) | x, data = pd, effect = "individual",
            model = "onestep", transformation = "d")
b <- coef(fit)
lagd <- function(v) c(NA, v[-length(v)])
dy <- ave(y, id, FUN = function(v) v - lagd(v))
dx <- ave(x, id, FUN = function(v) v - lagd(v))
ldy <- ave(dy, id, FUN = lagd)
out <- file.path("tests", "do", "survival_panel")
f <- function(v) ifelse(is.na(v), "", sprintf("%.17g", v))
write.table(data.frame(id = id, t = t, y = f(y), x = f(x), dy = f(dy), ldy = f(ldy), dx = f(dx)),
            file.path(out, "pgmm_data.csv"), sep = ",", quote = FALSE, row.names = FALSE)
con <- file(file.path(out, "pgmm.golden"), "w")
writeLines("* made by stats/survival_panel/testdata/make_pgmm_reference.R", con)
writeLines(sprintf("matrix input xB = (%.17g \\ %.17g)", b[1], b[2]), con)
close(con)
print(b)
