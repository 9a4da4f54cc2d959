# R's robust (sandwich::vcovHC, HC1) and cluster (sandwich::vcovCL, HC1) standard errors on the
# designs of make_regress_robust_accuracy.py, fitted uncentred with lm, for the table of digits
# (regress_robust_R.tsv). Run from the repository root: Rscript stats/linear/testdata/make_regress_robust_R.R
library(sandwich)
here <- "stats/linear/testdata"
out <- character()
put <- function(design, fig, v) out <<- c(out, sprintf("%s\t%s%d\t%.17g", design, fig, seq_along(v) - 1, v))
# lm's order puts the constant first; _regress's last
reorder <- function(v) c(v[-1], v[1])
run <- function(design, f, d, g) {
    m <- lm(f, data = d)
    put(design, "se", reorder(sqrt(diag(vcov(m)))))
    put(design, "rob", reorder(sqrt(diag(vcovHC(m, type = "HC1")))))
    put(design, "hc2_", reorder(sqrt(diag(vcovHC(m, type = "HC2")))))
    put(design, "hc3_", reorder(sqrt(diag(vcovHC(m, type = "HC3")))))
    put(design, "b", reorder(coef(m)))
    out <<- c(out, sprintf("%s\trss\t%.17g", design, sum(residuals(m)^2)),
              sprintf("%s\tr2\t%.17g", design, summary(m)$r.squared))
    if (!is.null(g)) put(design, "cl", reorder(sqrt(diag(vcovCL(m, cluster = g, type = "HC1")))))
}
i <- 1:50000
t <- (i * 7919) %% 31
g <- 1 + (i * 13) %% 40
u <- (i * 48271) %% 2147483647
y <- (150000 + 420 * t + 35 * t * t + 300 * ((g * 17) %% 11 - 5) + u %% (2001 + 40 * t) - (1000 + 20 * t)) / 100
d <- data.frame(y = y, year = 1990 + t)
d$year2 <- d$year^2
run("year", y ~ year + year2, d, g)
L <- read.csv("/usr/lib/python3/dist-packages/statsmodels/datasets/longley/longley.csv")
run("Longley", TOTEMP ~ GNPDEFL + GNP + UNEMP + ARMED + POP + YEAR, L, 1 + (1:16) %% 8)
cars <- read.csv(file.path(here, "cars.csv"))
run("cars", dist ~ speed + I(speed^2) + I(speed^3) + I(speed^4), cars, 1 + (1:50) %% 10)
swiss <- read.csv(file.path(here, "swiss.csv"))
run("swiss", fertility ~ agriculture + examination + education + catholic + infant, swiss, 1 + (1:47) %% 6)
x <- 0:20
w4 <- c(75901, -204794, 204863, -204436, 253665, -200894, 214131, -185192, 221249, -138370, 315911, -27644,
        455253, 197434, 783995, 608816, 1370781, 1303798, 2205519, 2408860, 3444321)
for (rep in c(400, 600, 2000)) {
    d <- data.frame(y = rep(w4, rep), x = rep(x, rep))
    m <- lm(y ~ x + I(x^2) + I(x^3) + I(x^4) + I(x^5), data = d)
    put(sprintf("Wampler4 x %d", rep), "se", reorder(sqrt(diag(vcov(m)))))
    put(sprintf("Wampler4 x %d", rep), "b", reorder(coef(m)))
    out <<- c(out, sprintf("Wampler4 x %d\trss\t%.17g", rep, sum(residuals(m)^2)))
}
writeLines(c("# design\tfigure\tR 4.2 (lm; sandwich vcovHC, vcovCL HC1)", out), file.path(here, "regress_robust_R.tsv"))
