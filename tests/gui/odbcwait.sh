#!/usr/bin/env bash
# Both windowed programs while a database server keeps them waiting: a data source whose server
# takes the connection and never answers; the toolbar's Break ends the wait at once, the data in
# memory kept, and the session goes on. Skipped where the PostgreSQL ODBC driver is missing.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
carbon=$(readlink -f "$3")
driver=$(dpkg -L odbc-postgresql 2>/dev/null | grep '/psqlodbca\.so$' | head -1)
if [ -z "$driver" ]; then
    echo "the PostgreSQL ODBC driver is not installed (odbc-postgresql: scripts/setup.sh); skipped"
    finish
fi
mkdir -p silent
/usr/bin/python3 - "$work/silent/.s.PGSQL.5432" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
held = []
s.settimeout(1)
end = time.time() + 250
while time.time() < end:
    try:
        held.append(s.accept()[0])
    except socket.timeout:
        pass
PY
silent=$!
trap 'kill $silent 2>/dev/null; rm -rf "$work"' EXIT
for k in $(seq 50); do [ -S silent/.s.PGSQL.5432 ] && break; sleep 0.1; done
printf '[pgsql]\nDriver=%s\n' "$driver" > odbcinst.ini
printf '[hang]\nDriver=pgsql\nServername=%s\nPort=5432\nDatabase=postgres\nUsername=nx\n' "$work/silent" > odbc.ini
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini

for prog in "$nx64" "$carbon"; do
    brk=12
    [ "$prog" = "$carbon" ] && brk=13
    printf '%s\n' 'set obs 3' 'generate x = _n' 'odbc load, table("t") dsn("hang") clear' "@@ click toolbar $brk" \
        'display "after " _N " " x[3]' > in.txt
    start=$(date +%s)
    timeout 60 "$prog" -q < in.txt > out.txt 2> err.txt
    took=$(($(date +%s) - start))
    has '--Break--' "$prog: Break of the wait for the server"
    has 'r(1);' "$prog: Break of the wait for the server"
    has 'after 3 3' "$prog: the data kept after the Break"
    # The login timeout is 30 seconds: the Break, not the timeout, ended it.
    [ "$took" -lt 20 ] || fail "$prog: the session waited $took s"
done
finish
