#!/usr/bin/env bash
# _qreg (median regression) of y on five doubles and a constant over N observations, beside
# R's quantreg rq with the simplex ("br", given up after 10 minutes) and the interior-point
# ("fn") methods on the same values.
#   bash bench/qreg.sh [observations...]   (default 100,000 and 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${sizes[@]}"; do
  gens=()
  for k in 1 2 3 4 5; do gens+=("=generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
  # Noise with heavy tails from a low-discrepancy uniform u: tan(pi (u - 1/2)) / 4.
  ygen="=generate double y = x1 + 2*x2 - x3 + .5*x4 + x5 + tan(_pi * (mod(_n * 0.7548776662466927, 1) - .5)) / 4"
  label="median regression of y on $n x 5 doubles"
  bench_commands "$n" 160 "=set matsize 100" "${gens[@]}" "$ygen" "quietly _qreg y x1-x5" |
    sed "s/\tquietly _qreg y x1-x5\t/\t$label\t/" | bench_show
  if have_r && Rscript -e 'suppressMessages(library(quantreg))' >/dev/null 2>&1; then
    for method in br fn; do
      out=$(timeout 600 Rscript - "$n" "$method" <<'RS'
suppressMessages(library(quantreg))
a <- commandArgs(TRUE); n <- as.numeric(a[1]); i <- as.numeric(seq_len(n))
X <- cbind(sapply(1:5, function(k) (i * k * 0.6180339887498949) %% 1), 1)
y <- drop(X[, 1:5] %*% c(1, 2, -1, .5, 1)) + tan(pi * ((i * 0.7548776662466927) %% 1 - .5)) / 4
cat(sprintf("%.4f\n", system.time(rq.fit(X, y, tau = .5, method = a[2]))[["elapsed"]]))
RS
      ) || out=
      if [ -n "$out" ]; then
        if [ "$method" = br ]; then bench_row "$label" R "$out"
        else bench_row "$label (R: rq fn)" R "$out"; fi
      else
        echo "rq $method on $n observations: skipped (over 10 minutes)" >&2
      fi
    done
  fi
done
