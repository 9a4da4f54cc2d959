#!/usr/bin/env bash
# nexum64 on a real X server (Xvfb): the Results picture shows the typed line's text; in both
# programs the print dialog offers a PDF named after the document printed.
# xvfb.sh NEXUM64 NEXUM NEXUM-CARBON
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
command -v Xvfb > /dev/null || { echo "Xvfb missing"; exit 1; }
export QT_QPA_PLATFORM=xcb
printf '%s\n' 'display "XXXXXXXXXXXXXXXXXXXX"' '@@ wait 200' '@@ shot results r.ppm' > in.txt
timeout 120 bash "$here/xrun.sh" "$nx64" -q < in.txt > out.txt 2> err.txt || fail "status $?: $(cat err.txt)"
has 'XXXXXXXXXXXXXXXXXXXX' "the line reached standard output"
python3 - r.ppm <<'PY' || fail "picture"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
bright = sum(1 for i in range(0, w * h * 3, 3) if max(px[i:i + 3]) > 150)
assert bright > 200, f"{bright} text pixels"
PY

# The file the print dialog offers, in the working folder (the desktop's platform names it after
# the document).
printf 'display 1\n' > ve.do
carbon=$(readlink -f "${3:-}")
for prog in "$nx64" "$carbon"; do
    [ -x "$prog" ] || { fail "no nexum-carbon to run"; continue; }
    if [ "$prog" = "$nx64" ]; then
        editor=('@@ focus doedit:ve.do text' '@@ action printDocument:') results=('@@ focus results text' '@@ action printDocument:')
    else
        editor=('@@ focus title:ve.do text' '@@ action prnt') results=('@@ action PrnR' '@@ click modal 1')
    fi
    printf '%s\n' 'doedit ve.do' "${editor[@]}" '@@ dump modal' '@@ print cancel' "${results[@]}" '@@ dump modal' \
        '@@ print cancel' 'set obs 2' 'gen x = _n' 'graph7 x x' 'printgr' '@@ dump modal' '@@ print cancel' > in.txt
    timeout 120 bash "$here/xrun.sh" "$prog" -q < in.txt > out.txt 2> err.txt
    offered=$(sed -n 's|^@@ filename: [a-z,]* *"\(.*\)" bounds=.*|\1|p' out.txt | tr '\n' '|')
    [ "$offered" = "$work/ve.pdf|$work/Results.pdf|$work/Graph.pdf|" ] || fail "$(basename "$prog"): the PDFs offered: $offered"
done
finish
