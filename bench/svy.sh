#!/usr/bin/env bash
# Times _svy: means of 10 variables in 20 groups (K = 200), and in 200 groups (K = 2,000), over
# 1 million observations in 10,000 clusters (the design of bench/robust.sh, rows sorted by
# cluster), beside R's svyby(..., svymean, covmat = TRUE) and svymean of all rows on the same
# columns, in the same run. Only the estimation is timed.
# Usage: bash bench/svy.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# w_i = 1 + frac(i * golden ratio), c_i = 1 + (i * 7919 mod 10000), g_i = 1 + (i * 104729 mod 20),
# y_ij = frac(i * (0.7548776662466927 + j/10)).
cat > "$work/svy.do" <<DO
set memory 800m
set obs $n
generate double w = 1 + mod(_n * 0.6180339887498949, 1)
generate long c = 1 + mod(_n * 7919, 10000)
generate long g = 1 + mod(_n * 104729, 20)
generate long g2 = 1 + mod(_n * 104729, 200)
forvalues j = 1/10 {
  generate double y\`j' = mod(_n * (0.7548776662466927 + \`j'/10), 1)
}
sort c
lumo: E = J(0,0,.); b = .; V = 0; info = .; ec = .; oc = .; np = .; ps = .; pt = .; sw = .; sp = .; ns = .; nsg = .; nc = .
lumo: Y = .; G = .; G2 = .; W = .; C = .; nx_view(Y, ., ("y1","y2","y3","y4","y5","y6","y7","y8","y9","y10")); nx_view(G, ., "g"); nx_view(G2, ., "g2"); nx_view(W, ., "w"); nx_view(C, ., "c")
set rmsg on
lumo: _svy(b,V,E,E,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,Y,E,G,E,0,W,1,E,E,C,E,0,0)
lumo: _svy(b,V,E,E,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,Y,E,G2,E,0,W,1,E,E,C,E,0,0)
lumo: _svy(b,V,E,E,info,ec,oc,np,ps,pt,sw,sp,ns,nsg,nc,2,Y,E,J(rows(Y),1,1),E,0,W,1,E,E,C,E,0,0)
DO
echo "_svy over $n observations, 10,000 clusters"
bench_nexum < "$work/svy.do" | awk '
  /_svy\(.*,G,E/ {what = "svy means, 10 variables x 20 groups (K = 200)"}
  /_svy\(.*,G2,E/ {what = "svy means, 10 variables x 200 groups (K = 2,000)"}
  /_svy\(.*J\(rows/ {what = "svy means, 10 variables, all rows"}
  /^r; t=/ && what != "" {sub(/^r; t=/, ""); split($0, a, " "); printf "row\t%s\tNexum\t%s\n", what, a[1]; what = ""}
  /^r\([0-9]+\)/ {print}' | bench_show
if have_r && Rscript -e 'library(survey)' >/dev/null 2>&1; then
  Rscript -e "suppressMessages(library(survey)); n <- $n; i <- as.numeric(1:n)
d <- data.frame(w = 1 + (i * 0.6180339887498949) %% 1, c = 1 + (i * 7919) %% 10000, g = 1 + (i * 104729) %% 20)
for (j in 1:10) d[[paste0('y', j)]] <- (i * (0.7548776662466927 + j/10)) %% 1
des <- svydesign(ids = ~c, weights = ~w, data = d)
f <- as.formula(paste('~', paste0('y', 1:10, collapse = '+')))
t <- system.time(r <- svyby(f, ~g, des, svymean, covmat = TRUE))[['elapsed']]
cat(sprintf('row\t%s\tR\t%.4f\n', 'svy means, 10 variables x 20 groups (K = 200)', t))
t <- system.time(r <- svymean(f, des))[['elapsed']]
cat(sprintf('row\t%s\tR\t%.4f\n', 'svy means, 10 variables, all rows', t))" | bench_show
fi
