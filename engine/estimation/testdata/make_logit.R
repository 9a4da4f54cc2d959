# Golden values for mlopt_test.cpp: the logit fit of the test-only 0/1-outcome estimator.
# Run: Rscript make_logit.R > logit_reference.txt
j <- 1:40
x1 <- (j %% 7) - 3
x2 <- ((j * j) %% 11) / 4
y <- as.integer(((j * 7) %% 13) < 6)
fit <- glm(y ~ x1 + x2, family = binomial, control = glm.control(epsilon = 1e-15, maxit = 100))
se <- sqrt(diag(vcov(fit)))
cat("# name\tcoef\tse (x1, x2, _cons); then ll\n")
for (i in c(2, 3, 1)) cat(sprintf("%s\t%.17g\t%.17g\n", names(coef(fit))[i], coef(fit)[i], se[i]))
cat(sprintf("ll\t%.17g\t0\n", as.numeric(logLik(fit))))
