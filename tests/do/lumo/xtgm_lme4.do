* i_xtgm_get_G over a random-intercept Poisson fit (xt_oracles.R): summed over the clusters, less
* the log factorials, it is the conditional log likelihood less half the squared spherical effects
local d : env NEXUM_TESTDIR
insheet using "`d'/xtgm_lme4.csv", comma clear double
lumo: y = nx_data(., "y"); off = nx_data(., "off"); E = nx_data(., "eu"); u = nx_data(., "u"); g = nx_data(., "g"); n = rows(g)
lumo: S = 0; r1 = 1; for (r = 1; r < n; r++) { if (g[r + 1] != g[r]) { S = S + i_xtgm_get_G(y, off, E, u[r], r1, r, 1, 1, 1, "poisson", .); r1 = r + 1; } }
lumo: S = S + i_xtgm_get_G(y, off, E, u[n], r1, n, 1, 1, 1, "poisson", .)
lumo: reldif(S - sum(lnfactorial(y)), nx_data(1, "want")) < 1e-10
* the view of the response gives the same sum
lumo: yv = .; nx_view(yv, ., "y"); S2 = 0; r1 = 1; for (r = 1; r < n; r++) { if (g[r + 1] != g[r]) { S2 = S2 + i_xtgm_get_G(yv, off, E, u[r], r1, r, 1, 1, 1, "poisson", .); r1 = r + 1; } }
lumo: S2 = S2 + i_xtgm_get_G(yv, off, E, u[n], r1, n, 1, 1, 1, "poisson", .); S2 == S
