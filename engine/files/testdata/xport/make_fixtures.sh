#!/usr/bin/env bash
# Makes the XPORT fixtures of xport_test.cpp with other systems' writers and checks that a
# file written by nexum reads the same in them. Needs R with haven (Debian's r-cran-haven),
# /usr/bin/python3 with pandas (python3-pandas) and a built nexum:
#   NEXUM_BIN=build/nexum engine/files/testdata/xport/make_fixtures.sh
# CI needs none of them: it reads the committed haven.xpt.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nexum=$(readlink -f "${NEXUM_BIN:-build/nexum}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# haven writes transport files of version 5, the format fdause reads.
Rscript -e '
library(haven)
d <- data.frame(x = c(1.5, -2, NA), name = c("alpha", "beta", ""), n = c(1, 123456789, 3),
                day = as.Date(c("2001-02-03", "1960-01-01", NA)))
write_xpt(d, file.path(commandArgs(TRUE)[1], "haven.xpt"), version = 5, name = "HAVEN")
' "$here"

# A file written here, read by haven and by pandas: both must see the values saved.
cd "$work"
"$nexum" -q > /dev/null <<'DO'
set obs 3
gen double x = _n / 4
replace x = . in 3
gen str8 name = "r" + string(_n)
gen long n = 10^_n
fdasave ours.xpt
DO
Rscript -e 'd <- haven::read_xpt("ours.xpt"); write.csv(as.data.frame(d), "haven.csv", row.names = FALSE)'
/usr/bin/python3 - <<'PY'
import csv, math
import pandas as pd
p = pd.read_sas("ours.xpt", format="xport")
want = {"X": [0.25, 0.5, None], "NAME": ["r1", "r2", "r3"], "N": [10.0, 100.0, 1000.0]}
def same(a, b):
    if b is None:
        return a is None or (isinstance(a, float) and math.isnan(a)) or a in ("", "NA")
    return float(a) == b if isinstance(b, float) else str(a) == b
for col, vals in want.items():
    got = [v.decode() if isinstance(v, bytes) else v for v in p[col]]
    assert all(same(g, w) for g, w in zip(got, vals)), ("pandas", col, got)
rows = list(csv.DictReader(open("haven.csv")))
for col, vals in want.items():
    got = [r[col] for r in rows]
    assert all(same(g, w) for g, w in zip(got, vals)), ("haven", col, got)
print("ours.xpt reads the same in haven and pandas")
PY
