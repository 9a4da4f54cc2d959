# Makes the oracle data of xtgm_lme4.do and xtdpd_pgmm.do (run from this folder with Rscript):
#   xtgm_lme4.csv  a random-intercept Poisson fit: cluster, response, the fixed part X b, the
#                  conditional mode b_g, its spherical form u_g = b_g / sigma, and in column
#                  want (first row) sum dpois(y, fitted, log = TRUE) - |u|^2 / 2;
#   xtdpd_pgmm.csv a 200 x 8 AR(1) panel in whole numbers and, in column b (first row), the
#                  one-step difference GMM coefficient with every lag from 2 on as instruments.
suppressMessages({ library(lme4); library(plm) })
# every number to the last bit
full <- function(d) { d[] <- lapply(d, function(v) ifelse(is.na(v), "", sprintf("%.17g", v))); d }
set.seed(20261217)

# ---- random-intercept Poisson ----
G <- 40; n <- 6
g <- rep(seq_len(G), each = n)
x <- round(rnorm(G * n), 3)
a <- rnorm(G, 0, 0.6)
y <- rpois(G * n, exp(0.3 + 0.5 * x + a[g]))
fit <- glmer(y ~ x + (1 | g), family = poisson, nAGQ = 1)
off <- as.vector(model.matrix(fit) %*% fixef(fit))
b <- ranef(fit)$g[[1]]
sigma <- sqrt(as.numeric(VarCorr(fit)$g))
u <- b / sigma
want <- sum(dpois(y, exp(off + b[g]), log = TRUE)) - sum(u^2) / 2
out <- data.frame(g = g, y = y, off = off, eu = b[g], u = u[g], want = c(want, rep(NA, G * n - 1)))
write.csv(full(out), "xtgm_lme4.csv", row.names = FALSE, quote = FALSE)

# ---- dynamic panel ----
N <- 200; T <- 8
id <- rep(seq_len(N), each = T); t <- rep(seq_len(T), N)
alpha <- rnorm(N)
yy <- numeric(N * T)
for (i in seq_len(N)) {
  v <- alpha[i] + rnorm(1)
  for (s in seq_len(T)) {
    v <- 0.5 * v + alpha[i] + rnorm(1)
    yy[(i - 1) * T + s] <- round(100 * v)
  }
}
pd <- pdata.frame(data.frame(id = id, t = t, y = yy), index = c("id", "t"))
m <- pgmm(y ~ lag(y, 1) | lag(y, 2:99), data = pd, effect = "individual", model = "onestep",
          transformation = "d")
out <- data.frame(id = id, t = t, y = yy, b = c(unname(coef(m)[1]), rep(NA, N * T - 1)))
write.csv(full(out), "xtdpd_pgmm.csv", row.names = FALSE, quote = FALSE)
