#!/usr/bin/env bash
# Times odbc load of a table of 1 million rows (an integer, a double and a short string)
# through unixODBC and the SQLite ODBC driver, beside Python's sqlite3 module reading the same
# table in the same run, and odbc insert of 100,000 of them into a new table beside the module's
# executemany; best of `runs`. The driver, not the engine, should be the limit.
# Needs unixodbc, libsqliteodbc and sqlite3 (scripts/setup.sh).
# Usage: bash bench/odbc.sh [rows] [runs]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
runs=${2:-3}
driver=$(dpkg -L libsqliteodbc 2>/dev/null | grep 'libsqlite3odbc\.so$' | head -1)
if [ -z "$driver" ] || ! command -v sqlite3 >/dev/null; then
  echo "odbc: the SQLite ODBC driver or sqlite3 is missing; skipped" >&2
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[SQLite3]\nDriver=%s\n' "$driver" > "$work/odbcinst.ini"
printf '[nxbench]\nDriver=SQLite3\nDatabase=%s/b.db\n' "$work" > "$work/odbc.ini"
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini
sqlite3 "$work/b.db" "create table b(i integer, x double, s varchar(8));
  with recursive c(k) as (select 1 union all select k + 1 from c where k < $n)
  insert into b select k, k * 0.5, 'v' || (k % 1000) from c;"
op="odbc load, 1M rows x 3 columns"
{
  echo "set memory 1g"
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do echo "odbc load, table(b) dsn(nxbench) clear"; done
} > "$work/o.do"
bench_nexum < "$work/o.do" | awk -v op="$op" '
  /^\. odbc load/ {t = 1; next}
  /^r; t=/ && t {sub(/^r; t=/, ""); split($0, a, " "); if (best == "" || a[1] < best) best = a[1]; t = 0}
  END {if (best != "") printf "row\t%s\tNexum\t%s\n", op, best}' | bench_show
python3 - "$work/b.db" "$runs" "$op" <<'PY' | bench_show
import sqlite3, sys, time
db, runs, op = sys.argv[1], int(sys.argv[2]), sys.argv[3]
best = None
for r in range(runs):
    t = time.perf_counter()
    rows = sqlite3.connect(db).execute("select * from b").fetchall()
    t = time.perf_counter() - t
    best = t if best is None or t < best else best
print("row\t%s\tPython\t%.4f" % (op, best))
PY

ins=$(( n < 100000 ? n : 100000 ))
op="odbc insert, ${ins} rows x 3 columns"
{
  echo "set memory 1g"
  echo "odbc load in 1/$ins, table(b) dsn(nxbench) clear"
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do
    echo "capture odbc exec(\"drop table c\"), dsn(nxbench)"
    echo "odbc insert, table(c) dsn(nxbench) create"
  done
} > "$work/i.do"
bench_nexum < "$work/i.do" | awk -v op="$op" '
  /^\. odbc insert/ {t = 1; next}
  /^r; t=/ && t {sub(/^r; t=/, ""); split($0, a, " "); if (best == "" || a[1] < best) best = a[1]; t = 0}
  END {if (best != "") printf "row\t%s\tNexum\t%s\n", op, best}' | bench_show
python3 - "$work/b.db" "$runs" "$op" "$ins" <<'PY' | bench_show
import sqlite3, sys, time
db, runs, op, ins = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
con = sqlite3.connect(db)
rows = con.execute("select * from b limit ?", (ins,)).fetchall()
best = None
for r in range(runs):
    con.execute("drop table if exists c2")
    con.execute("create table c2(i integer, x double, s char(8))")
    con.commit()
    t = time.perf_counter()
    con.executemany("insert into c2 values (?, ?, ?)", rows)
    con.commit()
    t = time.perf_counter() - t
    best = t if best is None or t < best else best
print("row\t%s\tPython\t%.4f" % (op, best))
PY
