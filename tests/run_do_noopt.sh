#!/usr/bin/env bash
# Runs one Lumo do-file test with the optimizer off: run_do_noopt.sh <nexum> <file.do>
# Optimized and unoptimized code must behave alike, so the output must equal the same
# <file>.log; the lines of the added `set lumooptimize off` are left out of the comparison, and
# a listing of the settings shows the setting as the log has it.
set -u
nexum=$(readlink -f "$1")
dofile=$(readlink -f "$2")
expected=${dofile%.do}.log
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NEXUM_TESTDIR=$(dirname "$dofile")
export NEXUMTMP=$work
export NEXUM_BIN=$(readlink -f "$nexum")
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
# The ODBC library keeps the user's data sources in the passwd entry's home, whatever HOME says.
export ODBCINI=$work/odbc.ini
mkdir -p "$HOME"
cd "$work"
{ echo "set lumooptimize off"; cat "$dofile"; } > "$work/in.do"
"$nexum" -q < "$work/in.do" 2>&1 | tail -n +3 |
  sed 's/^\( *set lumooptimize *\)off$/\1on/' > "$work/out.txt"
if ! diff -u "$expected" "$work/out.txt"; then
  echo "FAIL: output with the optimizer off differs from $(basename "$expected")"
  exit 1
fi
exit 0
