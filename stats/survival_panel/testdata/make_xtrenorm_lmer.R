# The random-intercept linear model of _XTRENORM's regress family against lme4's lmer with
# maximum likelihood (REML = FALSE), on the unweighted data of make_xtrenorm_reference.py.
# Writes tests/do/survival_panel/xtrenorm_lmer.golden.
# Run from the repository root: Rscript stats/survival_panel/testdata/make_xtrenorm_lmer.R
suppressPackageStartupMessages(library(lme4))
d <- read.csv("tests/do/survival_panel/xtrenorm_data.csv")
fit <- lmer(yreg ~ x1 + x2 + (1 | id) + offset(off), data = d, REML = FALSE,
            control = lmerControl(optimizer = "bobyqa",
                                  optCtrl = list(rhoend = 1e-12, maxfun = 100000)))
vc <- as.data.frame(VarCorr(fit))
su <- vc$sdcor[vc$grp == "id"]
se <- vc$sdcor[vc$grp == "Residual"]
b <- c(fixef(fit)[c("x1", "x2", "(Intercept)")], su, se)
out <- "tests/do/survival_panel/xtrenorm_lmer.golden"
cat("* made by stats/survival_panel/testdata/make_xtrenorm_lmer.R\n", file = out)
cat(sprintf("matrix input LMb = (%s)\n", paste(sprintf("%.17g", b), collapse = ", ")), file = out, append = TRUE)
cat(sprintf("scalar LMll = %.17g\n", as.numeric(logLik(fit))), file = out, append = TRUE)
