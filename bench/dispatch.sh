#!/usr/bin/env bash
# The request loop on every line: a million lines read, echoed, tokenized and dispatched
# through prefixes to built-in words found late in their chains. Beside it, R evaluating
# the same number of trivial calls from a script.
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=${N:-1000000}
awk -v n="$n" 'BEGIN{for(i=1;i<=n;i++) print "capture noisily quietly touch"}' > "$work/prefixes.do"
awk -v n="$n" 'BEGIN{for(i=1;i<=n;i++) print "  * a comment line"}' > "$work/comments.do"
bench_time "$n comment lines" Nexum bash -c "bench_nexum < '$work/comments.do'"
bench_time "$n prefixed commands (R: top-level calls)" Nexum bash -c "bench_nexum < '$work/prefixes.do'"
if have_r; then
  awk -v n="$n" 'BEGIN{for(i=1;i<=n;i++) print "invisible(NULL)"}' > "$work/b.R"
  bench_time "$n prefixed commands (R: top-level calls)" R Rscript "$work/b.R"
fi
