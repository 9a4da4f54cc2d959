#!/usr/bin/env bash
# xtypeahead.sh PROGRAM: a line typed ahead on an X desktop (Xvfb with openbox): with the Results
# window full, `sleep 3000` is typed and, while it runs, `display 12345`. Once both have run, the
# Results window shows what it shows after a full redraw (a page up and back down): the echo of
# the command the typed-ahead line waited behind is drawn, not left blank.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdesk.sh" "$1"

cat > inner.sh <<'EOF2'
set -u
source ./desk.sh "$1"
type_line() { step xdotool windowactivate --sync "$cmd"; sleep 0.3; step xdotool type --delay 10 -- "$1"; step xdotool key Return; }
type_line 'set more off'
type_line 'forvalues i = 1/60 {'
type_line 'display `i'"'"
type_line '}'
sleep 2
type_line 'sleep 3000'
sleep 0.5
step xdotool type --delay 10 -- 'display 12345'
step xdotool key Return
sleep 5
res=$(xdotool search --onlyvisible --name '^Results$' | head -1)
step import -window "$res" before.png
step xdotool windowactivate --sync "$cmd"
step xdotool key shift+Prior
sleep 1
step xdotool key shift+Next shift+Next
sleep 1
step import -window "$res" after.png
stop
EOF2
timeout 250 bash "$here/xrun.sh" bash inner.sh "$prog" > inner.txt 2>&1 ||
    { echo "FAIL: $(cat inner.txt)"; exit 1; }
[ -z "${KEEP_PICTURES:-}" ] || cp ./*.png "$KEEP_PICTURES"/
/usr/bin/python3 - <<'PY'
import sys
from PIL import Image, ImageChops
a, b = Image.open("before.png").convert("RGB"), Image.open("after.png").convert("RGB")
box = ImageChops.difference(a, b).getbbox() if a.size == b.size else (0, 0) + a.size
if box:
    sys.exit(f"FAIL: the Results window differs from its full redraw in {box}")
print("all passed")
PY
