#!/usr/bin/env bash
# The graph editor's overlay in nexum64 on a live fixture graph (grapheditor/gedfix.class: its
# programs log each call; LeftClick selects an 80 by 60 pixel box around the click, dragable
# $GEDRAG): clicks held back on the selection, drags, the drag feedback, the line tool's Shift
# snap by the timer, the palette and the Tools menu, the busy watchdog; one picture under Xvfb.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
py=/usr/bin/python3
cp "$here"/grapheditor/*.class "$work"/
export NEXUM_SCREEN=1280x1024
G='"title:Graph Editor (G1)"'
m() { echo "@@ mouse $G overlay $*"; }
start=('global GEDRAG 1' '.G1 = .gedfix.new' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end' '_gedi debug 3' '.G1.OpenEditor')
run "${start[@]}" "@@ dump $G" \
    "$(m press 120 80 shift)" "$(m release 120 80)" 'display "- wiggle"' \
    "$(m press 120 80)" "$(m move 126 84)" "$(m release 126 84)" 'display "- drag"' \
    "$(m press 120 80)" "$(m move 128 80)" "$(m release 128 80)" 'display "- horizontal"' \
    'global GEDRAG 2' "$(m press 300 200)" "$(m release 300 200)" \
    "$(m press 300 200)" "$(m move 310 200)" "$(m move 340 240)" "@@ shot $G h.png" "$(m release 340 240)" \
    'display "- still"' 'global GEDRAG 0' "$(m press 300 200)" "$(m release 300 200)" \
    "$(m press 300 200)" "$(m move 310 200)" "$(m move 340 240)" "@@ shot $G z.png" "$(m release 340 240)" \
    'display "- edge"' 'global GEDRAG 1' "$(m press 460 200)" "$(m release 460 200)" \
    "$(m press 460 200)" "$(m move 470 200)" "$(m move 830 200)" "@@ shot $G e.png" "$(m release 830 200)" \
    'display "- line"' "@@ click $G 3" "$(m press 100 300)" "$(m move 200 320)" "$(m move 200 320 shift)" \
    '@@ wait 300' "@@ shot $G l.png" "$(m release 200 320)" \
    '@@ action selectGETool: 2' "@@ dump $G" \
    '_gedi cursor busy' '@@ wait 4600' '@@ click modal "OK"' 'display "busy `_gedi(mode)'"'"'"' \
    'display "end"'
grep -q '^@@ overlay: "" bounds=' out.txt || fail "no overlay: $(grep '^@@ view' out.txt)"
read -r W H < <(sed -n 's/^@@ overlay: "" bounds=\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)$/\1 \2 \3 \4/p' out.txt | head -1 |
                awk '{print $3 - $1, $4 - $2}')
grep -q "^\(\. \)\?\.G1\.LeftClick 120 80 $W $H AltLeftClick$" out.txt || fail "a Shift press outside the selection"
has "fix LeftClick 120 80 $W $H AltLeftClick" "the click reached the graph object"
has '@@ shown alert "An internal error has occured (error #w1210)." "Please report this error code to technical support." buttons="OK"' \
    "the busy watchdog"
has '@@ answered "OK"' "the watchdog's alert answered"
has 'busy 2' "the engine goes on after the watchdog"
has 'fix ModeChange 3' "the palette's line tool"
has 'fix ModeChange 2' "the Tools menu's grid tool"
grep -q '^@@ 2: checked' out.txt || fail "the palette follows the Tools menu: $(grep '^@@ [1-5]:' out.txt | tail -5)"
$py - "$work" "$W" "$H" <<'PY' || fail "gestures"
import sys, re
from PIL import Image
w, W, H = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
out = open(w + "/out.txt").read()
fix = [l for l in out.splitlines() if l.startswith(("fix LeftClick", "fix ButtonUp"))]
size = "%d %d" % (W, H)
# A Shift press outside the selection; a 6-pixel wiggle on it is one click at the press point and
# one ButtonUp at the release point; an 8-pixel move is a drag: the click at the press point when
# the drag starts, then one ButtonUp at the drop point. (Queued lines may run after a later marker.)
want = ["fix LeftClick 120 80 %s AltLeftClick" % size,
        "fix LeftClick 120 80 %s " % size, "fix ButtonUp 126 84 %s" % size,
        "fix LeftClick 120 80 %s " % size, "fix ButtonUp 128 80 %s" % size]
assert fix[:5] == want, fix[:6]
ox, oy = map(int, re.search(r'^@@ overlay: "" bounds=(\d+),(\d+),', out, re.M).groups())
def red_box(f):
    im = Image.open(w + "/" + f).convert("RGB")
    pts = [(x - ox, y - oy) for x in range(ox, ox + W) for y in range(oy, oy + H)
           if (lambda p: p[0] > 150 and p[1] < 100 and p[2] < 100)(im.getpixel((x, y)))]
    assert pts, f
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)
def near(a, b, tol=2):
    return all(abs(p - q) <= tol for p, q in zip(a, b))
# The box was 260..340 by 170..230; dragged by (40, 40).
h = red_box("h.png")
assert near(h, (300, 170, 380, 230)), ("horizontal only", h)
z = red_box("z.png")
assert near(z, (260, 170, 340, 230)), ("dragable 0 stays", z)
e = red_box("e.png")
assert near(e, (W - 81, 170, W - 1, 230)), ("stops at the edge", e, W)
# The rubber band from (100, 300) snapped to the horizontal by the Shift timer.
l = red_box("l.png")
assert near(l, (98, 298, 202, 302)), ("snapped line", l)
PY
# A contextual click sends RightClick at once and nothing else. A double click in select mode
# sends DoubleClick after its first click's own lines (on the selection: the held-back click and
# ButtonUp at release); with the line tool its second press is a press again.
run "${start[@]}" "@@ dump $G" 'display "- right"' "$(m press 200 150 right)" "$(m release 200 150 right)" \
    'display "- double"' "$(m press 120 80)" "$(m release 120 80)" "$(m dclick 120 80)" "$(m release 120 80)" \
    'display "- again"' "$(m press 120 80)" "$(m release 120 80)" "$(m dclick 120 80)" "$(m release 120 80)" \
    'display "- line tool"' "@@ click $G 3" "$(m press 100 300)" "$(m release 100 300)" "$(m dclick 100 300)" \
    "$(m release 100 300)" 'display "end"'
grep -q "^\(\. \)\?\.G1\.RightClick 200 150 $W $H$" out.txt || fail "the contextual click's line"
grep -q "^\(\. \)\?\.G1\.DoubleClick$" out.txt || fail "the double click's line"
size="$W $H"
got=$(grep -e '^fix [A-Z]' out.txt | grep -v '^fix OpenEditor' | tr '\n' '|')
want="fix RightClick 200 150 $size|fix LeftClick 120 80 $size |fix DoubleClick |"
want+="fix LeftClick 120 80 $size |fix ButtonUp 120 80 $size|fix DoubleClick |fix ModeChange 3|"
want+="fix LeftClick 100 300 $size |fix ButtonUp 100 300 $size|fix LeftClick 100 300 $size |fix ButtonUp 100 300 $size|"
[ "$got" = "$want" ] || fail "double and contextual clicks: got '$got'"
# Under a real X server: red feedback at the extent, the graph's own pixels elsewhere.
if command -v Xvfb >/dev/null; then
    printf '%s\n' "${start[@]}" "@@ dump $G" "$(m press 200 150)" "$(m release 200 150)" "@@ shot $G x.png" \
        'display "end"' > in.txt
    QT_QPA_PLATFORM=xcb timeout 120 bash "$here/xrun.sh" "$nx64" -q < in.txt > out.txt 2> err.txt
    $py - "$work" <<'PY' || fail "the overlay under Xvfb"
import sys, re
from PIL import Image
w = sys.argv[1]
out = open(w + "/out.txt").read()
l, t, r, b = map(int, re.search(r'^@@ overlay: "" bounds=(\d+),(\d+),(\d+),(\d+)', out, re.M).groups())
im = Image.open(w + "/x.png").convert("RGB")
red = lambda p: p[0] > 150 and p[1] < 100 and p[2] < 100
# The box around (200, 150): its top edge is red; elsewhere the graph's own black background.
assert sum(red(im.getpixel((l + x, t + 120))) for x in range(165, 236)) > 60, "red top edge"
inside = {im.getpixel((l + x, t + y)) for x in range(0, r - l, 4) for y in range(0, b - t, 4)
          if not (155 <= x <= 245 and 115 <= y <= 185)}
assert inside == {(0, 0, 0)}, inside
PY
fi
finish
