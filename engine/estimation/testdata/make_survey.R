# Golden values for robust_test.cpp and tests/do/estimation/svy_oracle.do: design-based
# variances from R's survey package and cluster sandwiches from R's sandwich package, on a
# dataset made here and committed beside this script.
# Run (in this folder): Rscript make_survey.R
suppressMessages({library(survey); library(sandwich)})
options(digits = 17)

# The survey dataset: 3 strata of 4 PSUs with 5 observations each; weights, PSU totals as fpc.
i <- 1:60
h <- (i - 1) %/% 20 + 1
psu <- (i - 1) %/% 5 + 1
w <- 1 + ((i * 7) %% 5) / 2
fpc <- c(10, 12, 15)[h]
y <- round(sin(i) * 10 + h * 3, 3)
x <- round(5 + cos(i * 3) * 2 + (psu %% 3), 3)
sub <- as.integer((i %% 3) != 0)
d <- data.frame(i, h, psu, w, fpc, y, x, sub)
write.csv(d, "survey_data.csv", row.names = FALSE, quote = FALSE)

out <- file("survey_reference.tsv", "w")
put <- function(name, value) cat(sprintf("%s\t%.17g\n", name, value), file = out)
cat("# name\tvalue (make_survey.R)\n", file = out)

des <- svydesign(ids = ~psu, strata = ~h, weights = ~w, fpc = ~fpc, data = d)
m <- svymean(~y, des); put("mean_y", coef(m)); put("mean_y_var", vcov(m))
t <- svytotal(~y, des); put("total_y", coef(t)); put("total_y_var", vcov(t))
r <- svyratio(~y, ~x, des); put("ratio_yx", coef(r)); put("ratio_yx_var", vcov(r))
m2 <- svymean(~y + x, des); put("mean_yx_cov", vcov(m2)[1, 2]); put("mean_x_var", vcov(m2)[2, 2])
ms <- svymean(~y, subset(des, sub == 1)); put("submean_y", coef(ms)); put("submean_y_var", vcov(ms))
# Without strata or fpc: PSUs only; and neither (observations as units).
des2 <- svydesign(ids = ~psu, weights = ~w, data = d)
m <- svymean(~y, des2); put("psu_mean_y_var", vcov(m))
des3 <- svydesign(ids = ~1, weights = ~w, data = d)
m <- svymean(~y, des3); put("srs_mean_y_var", vcov(m))
t <- svytotal(~y, des3); put("srs_total_y_var", vcov(t))
# Strata without PSUs.
des4 <- svydesign(ids = ~1, strata = ~h, weights = ~w, data = d)
m <- svymean(~y, des4); put("strata_mean_y_var", vcov(m))

# Cluster sandwiches: least squares of y on x, clusters the PSUs; HC0 with the G/(G - 1)
# adjustment is what _robust's PSU design gives with minus(1).
fit <- lm(y ~ x, data = d)
V <- vcovCL(fit, cluster = ~psu, type = "HC0", cadjust = TRUE)
put("ols_b_x", coef(fit)[2]); put("ols_b_cons", coef(fit)[1])
put("cl_V_xx", V[2, 2]); put("cl_V_xc", V[2, 1]); put("cl_V_cc", V[1, 1])
V <- vcovHC(fit, type = "HC1")
put("hc1_V_xx", V[2, 2]); put("hc1_V_xc", V[2, 1]); put("hc1_V_cc", V[1, 1])
# Weighted least squares with the cluster sandwich.
fitw <- lm(y ~ x, data = d, weights = w)
put("wls_b_x", coef(fitw)[2]); put("wls_b_cons", coef(fitw)[1])
V <- vcovCL(fitw, cluster = ~psu, type = "HC0", cadjust = TRUE)
put("wcl_V_xx", V[2, 2]); put("wcl_V_xc", V[2, 1]); put("wcl_V_cc", V[1, 1])

# The logit of the test-only estimator (make_logit.R's data): robust and clustered sandwiches.
j <- 1:40
x1 <- (j %% 7) - 3
x2 <- ((j * j) %% 11) / 4
yl <- as.integer(((j * 7) %% 13) < 6)
g <- j %% 6
fit <- glm(yl ~ x1 + x2, family = binomial, control = glm.control(epsilon = 1e-15, maxit = 100))
V <- sandwich(fit) * 40 / 39
put("logit_rob_se_x1", sqrt(V[2, 2])); put("logit_rob_se_x2", sqrt(V[3, 3])); put("logit_rob_se_cons", sqrt(V[1, 1]))
V <- vcovCL(fit, cluster = g, type = "HC0", cadjust = TRUE)
put("logit_cl_se_x1", sqrt(V[2, 2])); put("logit_cl_se_x2", sqrt(V[3, 3])); put("logit_cl_se_cons", sqrt(V[1, 1]))
close(out)
