#!/usr/bin/env bash
# Macro store under load: a million globals defined, then a hundred thousand references
# expanded among them. Beside it, R doing the same with an environment.
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=${N:-1000000}
awk -v n="$n" 'BEGIN{for(i=1;i<=n;i++) printf "global m%d %d\n", i, i}' > "$work/define.do"
awk -v n="$n" 'BEGIN{for(i=1;i<=n;i++) printf "global m%d %d\n", i, i;
  for(i=1;i<=100000;i++) printf "global t $m%d${m%d}`=1'"'"'\n", (i*7919)%n+1, (i*104729)%n+1}' > "$work/refs.do"
bench_time "define $n globals" Nexum bash -c "bench_nexum < '$work/define.do'"
bench_time "define $n + 100000 references" Nexum bash -c "bench_nexum < '$work/refs.do'"
if have_r; then
  cat > "$work/b.R" <<R
e <- new.env(hash=TRUE); n <- $n
for (i in 1:n) assign(paste0("m", as.integer(i)), as.character(i), envir=e)
for (i in as.numeric(1:100000)) assign("t", paste0(get(paste0("m", as.integer((i*7919)%%n+1)), envir=e), get(paste0("m", as.integer((i*104729)%%n+1)), envir=e)), envir=e)
R
  bench_time "define $n + 100000 references" R Rscript "$work/b.R"
fi
