# Random-intercept logit and Poisson models by lme4's glmer with a 12-point adaptive
# Gauss-Hermite rule (nAGQ = 12), on the unweighted data of make_xtllcalc_reference.py, for the
# Newton loop over _XTLLCalc's madapt likelihood. Writes tests/do/survival_panel/xtllcalc_glmer.golden:
# per family the coefficients of x1, x2 and the constant, then ln(sigma_u^2), and the log likelihood.
# Run from the repository root: Rscript stats/survival_panel/testdata/make_xtllcalc_glmer.R
suppressPackageStartupMessages(library(lme4))
d <- read.csv("tests/do/survival_panel/xtllcalc_data.csv")
ctl <- glmerControl(optimizer = "bobyqa", optCtrl = list(rhoend = 1e-12, maxfun = 100000),
                    tolPwrss = 1e-13, check.conv.grad = "ignore")
one <- function(formula, family, tag) {
  fit <- glmer(formula, data = d, family = family, nAGQ = 12, control = ctl)
  su <- as.data.frame(VarCorr(fit))$sdcor[1]
  b <- c(fixef(fit)[c("x1", "x2", "(Intercept)")], log(su^2))
  c(sprintf("matrix input %sglmer = (%s)", tag, paste(sprintf("%.17g", b), collapse = ", ")),
    sprintf("scalar %sglmerll = %.17g", tag, as.numeric(logLik(fit))))
}
out <- c("* made by stats/survival_panel/testdata/make_xtllcalc_glmer.R",
         one(ylogit ~ x1 + x2 + (1 | id) + offset(off), binomial, "LO"),
         one(ypois ~ x1 + x2 + (1 | id) + offset(off), poisson, "PO"))
writeLines(out, "tests/do/survival_panel/xtllcalc_glmer.golden")
