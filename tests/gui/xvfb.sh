#!/usr/bin/env bash
# nexum64 on a real X server (Xvfb): the Results picture shows the typed line's text.
source "$(dirname "$0")/lib.sh"
command -v xvfb-run > /dev/null || { echo "xvfb-run missing"; exit 1; }
export QT_QPA_PLATFORM=xcb
printf '%s\n' 'display "XXXXXXXXXXXXXXXXXXXX"' '@@ wait 200' '@@ shot results r.ppm' > in.txt
timeout 120 xvfb-run -a "$nx64" -q < in.txt > out.txt 2> err.txt || fail "status $?: $(cat err.txt)"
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
finish
