#!/usr/bin/env bash
# xmlsave and xmluse of a dataset document (3 numeric variables and one string), beside
# Python's xml.etree iterparse reading the same file element by element.
# Usage: bash bench/xml.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > make.do <<DO
set memory 400m
set obs $n
generate long id = _n
generate double x = _n / 7
generate float f = _n / 3
generate str8 s = "s" + string(mod(_n, 1000))
xmlsave data, replace
DO
printf 'set memory 400m\nset obs %s\n' "$n" > obs.do
printf 'set memory 400m\nxmluse data\n' > use.do
bench_time "set obs $n (start-up included)" Nexum "$NEXUM" -q -e do obs.do
bench_time "set obs, generate and xmlsave $n" Nexum "$NEXUM" -q -e do make.do
bench_time "xmluse $n (Python: etree iterparse)" Nexum "$NEXUM" -q -e do use.do
if command -v python3 >/dev/null 2>&1; then
  bench_time "xmluse $n (Python: etree iterparse)" Python python3 -c "
import xml.etree.ElementTree as E
n = 0
for ev, el in E.iterparse('data.xml'):
    if el.tag == 'o':
        n += 1
        el.clear()
"
fi
