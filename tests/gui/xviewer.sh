#!/usr/bin/env bash
# xviewer.sh PROGRAM [carbon]: the Viewer as a person meets it on an X desktop (Xvfb with
# openbox, keys typed with xdotool, no stdin mode). A Viewer the window manager minimized shows
# again when a page is sent to it. nexum-carbon's command field, whose font is fixed, draws an
# underscore: the field showing "help _regress" and the same field edited to "help  regress" (a
# blank for the underscore) are two pictures that differ in one thin stroke.
set -u
source "$(dirname "$0")/xdesk.sh" "$1"
kind=${2:-nexum64}

cat > inner.sh <<'EOF'
set -u
source ./desk.sh "$1"
type_line 'view help _regress'
viewer=$(step xdotool search --sync --onlyvisible --name '^Viewer' | head -1)
sleep 1.5
# The Command window in front: the Viewer's field shows no text cursor.
step xdotool windowactivate --sync "$cmd"
sleep 0.5
step import -window "$viewer" -depth 8 under.ppm
# A click in the field after its text: the text goes, and the same comes back with a blank.
step xdotool windowactivate --sync "$viewer"
sleep 0.5
step xdotool mousemove --window "$viewer" 450 37 click 1
sleep 0.3
step xdotool key --delay 20 $(printf 'BackSpace %.0s' $(seq 1 13))
step xdotool type --delay 5 -- 'help  regress'
step xdotool windowactivate --sync "$cmd"
sleep 0.5
step import -window "$viewer" -depth 8 blank.ppm
# Minimized by the window manager, it shows again when a page is sent to it.
step xdotool windowminimize --sync "$viewer"
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Viewer' 2> /dev/null)" ] || { echo "the Viewer did not minimize"; stop; exit 1; }
type_line 'view help _qreg'
sleep 1.5
shown=$(xdotool search --onlyvisible --name '^Viewer' 2> /dev/null | head -1)
[ -n "$shown" ] && echo "shown: $(xdotool getwindowname "$shown")" || echo "shown: none"
step import -window root desk.png
stop
EOF
timeout 250 bash "$here/xrun.sh" bash inner.sh "$prog" > inner.txt 2>&1 ||
    { echo "FAIL: $(cat inner.txt)"; exit 1; }
fails=0
grep -qx 'shown: Viewer (#1) \[help _qreg\]' inner.txt ||
    { echo "FAIL: the minimized Viewer did not show the page sent to it: $(cat inner.txt)"; fails=1; }
[ "$kind" = carbon ] && { /usr/bin/python3 - under.ppm blank.ppm <<'PY' || fails=1; }
import sys

def ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    assert parts[3] == b"255", f"{path}: not 8 bits a sample"
    return w, h, parts[4][-w * h * 3:]

w, h, a = ppm(sys.argv[1])
w2, h2, b = ppm(sys.argv[2])
if (w, h) != (w2, h2):
    print(f"FAIL: window sizes {w}x{h} and {w2}x{h2}")
    sys.exit(1)
rows = sorted({(i // 3) // w for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]})
if not rows:
    print("FAIL: the command field draws no underscore (help _regress looks as help  regress)")
    sys.exit(1)
if rows[-1] - rows[0] > 3 or rows[-1] > 100:
    print(f"FAIL: the pictures differ in rows {rows[0]}..{rows[-1]}, more than the underscore")
    sys.exit(1)
PY
[ "$fails" = 0 ] && echo "all passed"
exit "$fails"
