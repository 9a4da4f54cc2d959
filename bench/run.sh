#!/usr/bin/env bash
# Runs every benchmark script under bench/ several times and prints one table: each operation
# with the time of Nexum, R and numpy/pandas, and Nexum's ratio to the faster peer; every time
# is the best of the runs, all taken in this one invocation. Where a script measures the
# row-store limit (the same work as a plain C loop over the records of the data area), it is a
# row of its own under its operation. Lines a script prints outside its rows follow the table:
# those that end in a time ("LABEL  1.234 s") as the best of the runs, the others from the first.
# A script that exits non-zero, or reports a failed step on standard error (bench_nexum's
# "bench: ... failed" for a do-file step that ended with r(N), "...: failed" of bench_time and
# the drivers), is listed under FAILED and run.sh exits 1.
# Usage: bash bench/run.sh [runs] [script...]   (default 3 runs of every script)
#   BENCH_BUILD=<folder> times the nexum and libraries of another build (default build/).
#   BENCH_PIN=1 runs every script, peers included, on one processor (lib.sh's bench_pin), so
#   that on a shared machine both sides of a row meet the same processor.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runs=${1:-3}
[ $# -gt 0 ] && shift
if [ $# -gt 0 ]; then scripts=("$@")
else
  scripts=()
  for s in "$here"/*.sh; do
    case $(basename "$s") in lib.sh|run.sh) ;; *) scripts+=("$s") ;; esac
  done
fi
pin=
if [ -n "${BENCH_PIN:-}" ]; then
  source "$here/lib.sh"
  pin=$bench_pin
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/rows"
: > "$work/plain"
: > "$work/failed"
for s in "${scripts[@]}"; do
  name=$(basename "$s" .sh)
  for ((r = 1; r <= runs; r++)); do
    echo "bench/run.sh: $name, run $r of $runs" >&2
    BENCH_ROWS=1 ${pin:-} bash "$s" > "$work/out" 2> "$work/err"
    st=$?
    # A script that failed, or a step of it that failed (a do-file's r(N), a driver's line or
    # a timed command that did not end well), makes the whole run fail: its rows time other work.
    { grep -E '^bench: .*failed|: failed$' "$work/err"
      [ "$st" -ne 0 ] && echo "exit status $st"; } | sed "s/^/$name, run $r: /" >> "$work/failed"
    awk -F'\t' -v s="$name" '$1 == "row" {print s "\t" $2 "\t" $3 "\t" $4}' "$work/out" >> "$work/rows"
    # A plain line that ends in a time ("LABEL  1.234 s") is a timing like a row: it is kept
    # from every run, to show the best; other plain lines and notes are kept from the first.
    grep -v "^row	" "$work/out" | awk -F'\t' -v s="$name" -v r="$r" '
      match($0, /[ \t]+[0-9]+(\.[0-9]*)?[ \t]*s$/) {
        t = substr($0, RSTART); sub(/^[ \t]+/, "", t); sub(/[ \t]*s$/, "", t)
        print s "\t" substr($0, 1, RSTART - 1) "\t" t >> "'"$work/plain"'"; next
      }
      r == 1 {print s ": " $0 >> "'"$work/other"'"}'
    if [ "$r" -eq 1 ]; then
      grep -v '^obs was' "$work/err" | sed "s/^/$name: /" >> "$work/other"
    fi
  done
done
echo "best of $runs runs, seconds; ratio = Nexum / the faster of R and numpy (numpy, pandas or plain Python)"
awk -F'\t' '
  {
    key = $1 SUBSEP $2
    if (!(key in seen)) { seen[key] = 1; order[++n] = key; script[key] = $1; op[key] = $2 }
    p = $3; if (p == "pandas" || p == "Python") p = "numpy"
    if (!((key, p) in best) || $4 + 0 < best[key, p]) best[key, p] = $4 + 0
  }
  function cell(key, p) { return ((key, p) in best) ? sprintf("%9.3f", best[key, p]) : sprintf("%9s", "-") }
  function ratio(key, p,   b) {
    if (!((key, p) in best)) return sprintf("%7s", "-")
    b = -1
    if ((key, "R") in best) b = best[key, "R"]
    if ((key, "numpy") in best && (b < 0 || best[key, "numpy"] < b)) b = best[key, "numpy"]
    if (b <= 0) return sprintf("%7s", "-")
    return sprintf("%7.2f", best[key, p] / b)
  }
  END {
    printf "%-12s %-52s %9s %9s %9s %7s\n", "script", "operation", "Nexum", "R", "numpy", "ratio"
    for (i = 1; i <= n; i++) {
      k = order[i]
      o = op[k]; if (length(o) > 52) o = substr(o, 1, 49) "..."
      printf "%-12s %-52s %s %s %s %s\n", script[k], o, cell(k, "Nexum"), cell(k, "R"), cell(k, "numpy"), ratio(k, "Nexum")
      if ((k, "limit") in best)
        printf "%-12s %-52s %s %9s %9s %s\n", "", "  row-store limit (plain C loop)", cell(k, "limit"), "", "", ratio(k, "limit")
    }
  }' "$work/rows"
if [ -s "$work/plain" ]; then
  echo
  echo "plain timings (best of $runs runs, seconds):"
  awk -F'\t' '
    { key = $1 SUBSEP $2
      if (!(key in best)) { order[++n] = key; script[key] = $1; label[key] = $2; best[key] = $3 + 0 }
      else if ($3 + 0 < best[key]) best[key] = $3 + 0 }
    END { for (i = 1; i <= n; i++) { k = order[i]; printf "%-12s %-62s %9.3f\n", script[k], label[k], best[k] } }' "$work/plain"
fi
if [ -s "$work/other" ]; then
  echo
  echo "other output (first run):"
  cat "$work/other"
fi
if [ -s "$work/failed" ]; then
  echo
  echo "FAILED:"
  cat "$work/failed"
  exit 1
fi
