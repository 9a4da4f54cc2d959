#!/usr/bin/env bash
# xscroll.sh PROGRAM: the Results window as a person meets it on an X desktop (Xvfb with openbox,
# keys typed with xdotool, no stdin mode): after output has scrolled the window, every row shows
# its line. The window's pixels as output left them must equal the same window drawn afresh
# after it is minimised and restored, and the newest rows must hold text.
set -u
source "$(dirname "$0")/xdesk.sh" "$1"

cat > inner.sh <<'EOF'
set -u
source ./desk.sh "$1"
res=$(step xdotool search --sync --onlyvisible --name '^Results' | head -1)
[ -n "$cmd" ] && [ -n "$res" ] || { echo "no Command or Results window"; stop; exit 1; }
step xdotool windowactivate --sync "$cmd"
type_line() { step xdotool type --delay 2 -- "$1"; step xdotool key Return; }
# -more- would take the keys typed ahead as its answers.
type_line 'set more off'
# Forty lines of output at once, then commands one by one as a person types them.
type_line 'set obs 40'
type_line 'generate n = _n'
type_line 'list n, noobs clean'
for i in $(seq 1 12); do
    type_line "display \"typed line $i of output\""
    sleep 0.2
done
type_line 'quietly log using done.txt, text'
for _ in $(seq 1 300); do [ -s done.txt ] && break; sleep 0.1; done
[ -s done.txt ] || { echo "the commands did not finish"; stop; exit 1; }
sleep 1
# Drawn afresh: minimised and restored.
afresh() {
    step xdotool windowminimize --sync "$res"
    step xdotool windowactivate --sync "$res"
    sleep 1
}
step import -window "$res" live.ppm
afresh
step import -window "$res" fresh.ppm
# Back up through the list with the wheel: the rows moved by the wheel show their lines too.
step xdotool mousemove --window "$res" 200 150 click --repeat 30 --delay 30 4
sleep 1
step import -window "$res" live2.ppm
afresh
step import -window "$res" fresh2.ppm
stop
EOF
timeout 250 bash "$here/xrun.sh" bash inner.sh "$prog" > inner.txt 2>&1 ||
    { echo "FAIL: $(cat inner.txt)"; exit 1; }
/usr/bin/python3 - live.ppm fresh.ppm live2.ppm fresh2.ppm <<'PY' || { echo "FAIL: the scrolled rows"; exit 1; }
import sys

def ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    return w, h, parts[4][-w * h * 3:]

for step, (a, b) in enumerate([(1, 2), (3, 4)]):
    w, h, live = ppm(sys.argv[a])
    w2, h2, fresh = ppm(sys.argv[b])
    assert (w, h) == (w2, h2), f"window sizes {w}x{h} and {w2}x{h2}"
    # The text area: clear of the scroll bar on the right and the status line at the bottom
    # (the scroll bar's look follows the window's activation).
    tw, th = w - 30, h - 30
    def px(img, x, y):
        i = (y * w + x) * 3
        return img[i:i + 3]
    ground = px(fresh, 1, 1)
    rows_ink = [sum(1 for x in range(tw) if px(fresh, x, y) != ground) for y in range(th)]
    what = ["after the output", "after the wheel"][step]
    differ = [y for y in range(th) if any(px(live, x, y) != px(fresh, x, y) for x in range(tw))]
    assert not differ, f"{what}: pixel rows {differ[0]}..{differ[-1]} differ from the window drawn afresh"
    # Bands of text rows: the lower half holds several lines.
    bands, inside = 0, False
    for y in range(th // 2, th):
        if rows_ink[y] > 3 and not inside:
            bands += 1
        inside = rows_ink[y] > 3
    assert bands >= 5, f"{what}: {bands} text rows in the lower half"
    if step == 1:
        assert live != ppm(sys.argv[1])[2], "the wheel did not scroll"
PY
echo "all passed"
