#!/usr/bin/env bash
# Runs one do-file test: run_do.sh <nexum> <file.do>
# With <file>.log beside it, the output must equal that file; otherwise the run must
# exit 0 and show no return-code line "r(N);" (the do-file checks itself).
# The do-file runs in a fresh folder; files beside it are reachable through $NEXUM_TESTDIR.
# The output must be valid UTF-8, unless the do-file is named in tests/do/rawbytes.txt (its
# own data or files hold other bytes, which pass through unchanged).
set -u
nexum=$1
dofile=$(readlink -f "$2")
expected=${dofile%.do}.log
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NEXUM_TESTDIR=$(dirname "$dofile")
export NEXUMTMP=$work
# Tests that start a second run find the program here.
export NEXUM_BIN=$(readlink -f "$nexum")
# Preferences and the home go to the test folder, never to the user's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
# The ODBC library keeps the user's data sources in the passwd entry's home, whatever HOME says.
export ODBCINI=$work/odbc.ini
mkdir -p "$HOME"
cd "$work"
out=$work/out.txt
"$nexum" -q < "$dofile" > "$out" 2>&1
rc=$?
rel=${dofile#"$(readlink -f "$(dirname "$0")")/do/"}
if ! iconv -f UTF-8 -t UTF-8 "$out" > /dev/null 2>&1 &&
   ! grep -qx "${rel%.do}" "$(dirname "$0")/do/rawbytes.txt"; then
  echo "FAIL: the output is not valid UTF-8"
  exit 1
fi
if [ -f "$expected" ]; then
  if ! diff -u "$expected" "$out"; then
    echo "FAIL: output differs from $(basename "$expected")"
    exit 1
  fi
  exit 0
fi
if [ $rc -ne 0 ]; then
  cat "$out"; echo "FAIL: exit status $rc"; exit 1
fi
if grep -nE '^r\([0-9]+\);' "$out"; then
  cat "$out"; echo "FAIL: a command failed"; exit 1
fi
exit 0
