#!/bin/bash
# nexum-carbon's graph windows through the test driver: the window of kind 5 with its bars and
# view, the Graph submenu, the toolbar sizes, saving from the window, copying, closing.
# graph_test.sh NEXUM_CARBON
set -u
carbon=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
xrun=$here/../../tests/gui/xrun.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
  NEXUM_TEST_DRIVER=1 NEXUM_SCREEN=1280x1024 NEXUMTMP=$work
mkdir -p "$HOME"
chmod 700 "$work"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() {
    printf '%s\n' "$@" > in.txt
    timeout 60 "$carbon" -q < in.txt > out.txt 2> err.txt
}
has() { grep -qxF -- "$1" out.txt || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -80; }; }
F='@@ focus title:Graph'
save() { printf '%s\n' "$F" '@@ action saveDocumentAs:' "@@ choose $work/$1 $2"; }
mapfile -t saves < <(save a 0; save b 2; save c.img 2; save d 3; save e.pdf 1; save f 7)
run 'set obs 20' 'gen x = _n' 'gen y = x^2' '@@ dump menu Window>Graph' 'graph7 y x' '@@ dump menu Window>Graph' \
    '@@ dump title:Graph' "@@ shot title:Graph $work/g.png" "${saves[@]}" \
    '@@ context title:Graph view > Copy' "@@ clipboard save png $work/copy.png" \
    '@@ mouse title:Graph view press 10 10' '@@ mouse title:Graph view move 25 10' '@@ mouse title:Graph view release 25 10' \
    '@@ mouse title:Graph view press 10 10' '@@ mouse title:Graph view move 26 10' '@@ mouse title:Graph view release 26 10' \
    '@@ context title:Graph 1 > Small Toolbar' '@@ dump title:Graph' \
    '@@ context title:Graph 1 > Large Toolbar' '@@ dump title:Graph' \
    'window manage close graph _all' '@@ dump menu Window>Graph' 'display "end"'
has 'end' "the script ran to its end"
grep -q '^@@ window_info: kind=5 ' out.txt || fail "a window of kind 5"
# The Graph submenu: 3 items, then items 1, 2, the entry, a separator and item 3; then 3 again.
menus=$(sed -n 's/^@@ item //p' out.txt | tr '\n' '|')
[ "$menus" = '"Bring Graph to Front" disabled|"Close All Graphs" disabled|"" separator|"Bring Graph to Front"|"Close All Graphs"|"Graph"|"" separator|"" separator|"Bring Graph to Front" disabled|"Close All Graphs" disabled|"" separator|' ] \
    || fail "Graph submenu: $menus"
[ "$(grep -c '^@@ shown panel "Save Graph"' out.txt)" -eq 6 ] || fail "save panels"
grep -q '^@@ clipboard set pdf png$' out.txt || fail "copy puts PDF and PNG on the clipboard"
[ "$(grep -c '^@@ drag pdf$' out.txt)" -eq 1 ] || fail "a drag hands out PDF past 15 pixels only"
ls -a | grep -q '\.swp$' && fail "a swap file was left"
# Bar 1 is 36 high with the large toolbar (the preference's default), whose buttons are 32 by 32,
# and 28 with the small one; the window's menu bar stands above it.
python3 - "$work" <<'PY' || fail "windows and files"
import re, struct, sys, zlib
w = sys.argv[1]
out = open(w + "/out.txt").read()
# Bar 1 stands right below the window's menu bar.
mb = int(re.findall(r"^@@ menubar: \"\" bounds=0,0,\d+,(\d+)$", out, re.M)[0])
assert mb > 10, mb
bars = re.findall(r"^@@ 1: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", out, re.M)
assert [int(b[1]) for b in bars] == [mb] * 3 and [int(b[3]) - mb for b in bars] == [36, 28, 36], bars
b10 = re.findall(r"^@@ 10: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", out, re.M)
l, t, r, b = map(int, b10[-1])
assert (r - l, b - t) == (32, 32), b10
views = re.findall(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", out, re.M)
vl, vt, vr, vb = map(int, views[0])

def png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, size = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8]) + (body[9],)
        if kind == b"IDAT":
            idat += body
        pos += 12 + n
    return size, zlib.decompress(idat)

# A name without a period took ".png"; one with a period kept its name. The copy's PNG is the
# view's picture too.
for f in ("b.png", "c.img", "copy.png"):
    (pw, ph, ctype), raw = png(w + "/" + f)
    assert (pw, ph) == (vr - vl, vb - vt), (f, pw, ph, views[0])
    assert len(set(raw)) > 2, f
# The display-list copy ends with opcode 15.
gph = open(w + "/a.gph", "rb").read()
assert gph[-1] == 15 and len(gph) > 100, len(gph)
assert open(w + "/e.pdf", "rb").read()[:4] == b"%PDF"
assert open(w + "/d.tif", "rb").read()[:4] in (b"II*\0", b"MM\0*")
pct = open(w + "/f.pct", "rb").read()
assert pct[:512] == bytes(512) and pct[522:530] == bytes.fromhex("001102FF0C00FFFE") and pct[-2:] == b"\x00\xff"
# Saved as a picture: the 6 by 4 inch graph at the picture resolution, as the translator draws it.
assert struct.unpack(">4h", pct[514:522]) == (0, 0, 4 * 72, 6 * 72)
# The view shows the graph.
(sw, sh, _), raw = png(w + "/g.png")
assert len(set(raw)) > 2, "empty view"
PY
# A user's resize: the height decides, the width follows the graph; restoring the default windows
# puts the graph window back at the saved graph rectangle, moved clear of the Command window.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' '@@ dump title:Graph' '@@ resize title:Graph 800 300' \
    '@@ dump title:Graph' 'window manage prefs default' '@@ dump title:Graph' '@@ dump command' '@@ close title:Graph' \
    '@@ dump menu Window>Graph'
grep -q '^@@ item "Close All Graphs" disabled' out.txt || fail "closing the window removes its entry"
python3 - "$work" <<'PY' || fail "resizing"
import re, sys
out = open(sys.argv[1] + "/out.txt").read()
views = [tuple(map(int, v)) for v in re.findall(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", out, re.M)]
frames = re.findall(r"^@@ window \"Graph\" .*frame=(\d+),(\d+),(\d+),(\d+)", out, re.M)
# The default rectangle after the restore (the toolbar's band now counts in the layout).
saved = re.findall(r"^@@ window_info: kind=5 \S+ bounds=(\d+),(\d+),(\d+),(\d+)", out, re.M)[2]
aspect = (views[0][2] - views[0][0]) / (views[0][3] - views[0][1])
mb = int(re.findall(r"^@@ menubar: \"\" bounds=0,0,\d+,(\d+)$", out, re.M)[0])
l, t, r, b = views[1]
assert b - t == 300 - mb - 36 - 15 and abs((r - l) - (b - t) * aspect) <= 1, (views, aspect)
top, left, bottom, right = map(int, saved)
x, y, w, h = map(int, frames[2])
cx, cy, cw, ch = map(int, re.search(r'^@@ window "Command" .*frame=(\d+),(\d+),(\d+),(\d+)', out, re.M).groups())
assert (x, w, h) == (left, right - left, bottom - top), (frames, saved)
assert y == top or y + h <= cy, (frames, saved, (cx, cy, cw, ch))
assert not (x < cx + cw and cx < x + w and y < cy + ch and cy < y + h), (frames, (cx, cy, cw, ch))
PY
# The saved graph rectangle follows a window the user moves: the next graph window opens there
# (a place clear of the Command window, which a remembered place is kept clear of).
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' '@@ dump title:Graph' '@@ move title:Graph 500 24' \
    '@@ dump title:Graph' '@@ close title:Graph' 'graph7 y x' '@@ dump title:Graph'
mapfile -t placed < <(sed -n 's/^@@ window "Graph" .*frame=\([0-9]*,[0-9]*\),.*/\1/p' out.txt)
[ "${#placed[@]}" -eq 3 ] && [ "${placed[0]}" != "${placed[1]}" ] && [ "${placed[1]}" = "${placed[2]}" ] \
    || fail "a moved graph window's place is kept: ${placed[*]}"
# Pictures: translator error 2 without a graph window; the PICT file of the picture's drawing rectangle.
run "translate @Graph $work/n.pct, translator(Graph2pict)" 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' \
    '@@ dump title:Graph' "translate @Graph $work/g.pct, translator(Graph2pict)" "translate @Graph $work/h.pct"
has 'no Graph window open' "a picture without a graph window"
has "(file $work/g.pct written in PICT format)" "the PICT note"
[ -e n.pct ] && fail "no file without a graph"
python3 - "$work" <<'PY' || fail "PICT file"
import re, struct, sys
w = sys.argv[1]
l, t, r, b = map(int, re.search(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", open(w + "/out.txt").read(), re.M).groups())
f = open(w + "/g.pct", "rb").read()
assert f[:512] == bytes(512)
size, top, left, bottom, right = struct.unpack(">H4h", f[512:522])
assert size == (len(f) - 512) & 0xFFFF, size
# The picture's drawing rectangle: the 6 by 4 inch graph at the picture resolution, 72 dots per inch.
assert (top, left, bottom, right) == (0, 0, 4 * 72, 6 * 72), (top, left, bottom, right, (l, t, r, b))
assert f[522:530] == bytes.fromhex("001102FF0C00FFFE")
assert struct.unpack(">2I", f[532:540]) == (72 << 16, 72 << 16)
assert f[-2:] == b"\x00\xff"
pixels = f[-2 - right * bottom * 4:-2]
assert len(set(pixels[i:i + 4] for i in range(0, len(pixels), 4 * 97))) > 1, "a blank picture"
assert open(w + "/h.pct", "rb").read() == f, "the .pct extension maps to the same translator"
PY
# An empty output name is refused (by the file-name reader, before the translator's own "must specify
# output file"), and no file is made; a bitmap of width 600 of the 6 by 4
# graph is 600 x 400 and leaves the window as it was (hidden and sized meanwhile: carbon_tests).
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' '@@ dump title:Graph' \
    'translate @Graph "", translator(Graph2png)' 'translate @Graph "", translator(Graph2pict)' \
    "translate @Graph $work/w.png, width(600)" '@@ dump title:Graph' 'display "end"'
has 'end' "the export script ran to its end"
[ "$(grep -cxF 'r(198);' out.txt)" -eq 2 ] || fail "r(198) twice"
has "(file $work/w.png written in PNG format)" "the PNG note"
python3 - "$work" <<'PY' || fail "sized PNG"
import re, struct, sys
w = sys.argv[1]
out = open(w + "/out.txt").read()
assert struct.unpack(">II", open(w + "/w.png", "rb").read()[16:24]) == (600, 400)
frames = re.findall(r"^@@ window \"Graph\" (visible=\d+).*frame=(\d+,\d+,\d+,\d+)", out, re.M)
assert len(frames) == 2 and frames[0] == frames[1], frames
PY
# A live graph (the fixture class of tests/gui/grapheditor): the first Save shows the panel and
# types `_asis save "PATH"`, its display list; once that file exists Save types it again with
# ", replace" and no panel.
cp "$here"/../../tests/gui/grapheditor/*.class "$here"/../../tests/gui/grapheditor/*.ado "$work"/
L='"title:Graph (G1)"'
run '.G1 = .gedfix.new' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end' \
    "@@ focus $L" '@@ action saveDocument:' "@@ choose $work/live 0" \
    "file open fh using \"$work/live.gph\", write replace" 'file close fh' \
    "@@ focus $L" '@@ action saveDocument:' 'display "end"'
has 'end' "the live-save script ran to its end"
[ "$(grep -c '^@@ shown panel "Save Graph"' out.txt)" -eq 1 ] || fail "one save panel: $(grep '^@@ shown' out.txt)"
grep -qxF ". _asis save \"$work/live.gph\"" out.txt || fail "the live save line"
grep -qxF ". _asis save \"$work/live.gph\", replace" out.txt || fail "the second save replaces"
grep -qxF "file $work/live.gph saved" out.txt || fail "the live save writes its file"
# File > Save and Save As with a graph in front save the graph, also with data loaded: the first
# reads "Save Graph…" there and "Save" again in front of Results.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' '@@ focus title:Graph' '@@ dump menu File' \
    '@@ menu File>Save As…' "@@ choose $work/m1 0" '@@ focus title:Graph' '@@ menu File>Save Graph…' "@@ choose $work/m2 0" \
    '@@ focus results' '@@ validate save' 'display "end"'
has 'end' "the File-menu script ran to its end"
has '@@ item "Save Graph…"' "Save in front of a graph"
has '@@ validate save enabled=1 "Save"' "Save in front of Results"
[ "$(grep -c '^@@ shown panel "Save Graph"' out.txt)" -eq 2 ] || fail "File menu save panels: $(grep '^@@ shown' out.txt)"
for f in m1 m2; do
    [ -s "$f.gph" ] && [ "$(tail -c 1 "$f.gph" | od -An -tu1 | tr -d ' ')" = 15 ] || fail "$f.gph is no graph file"
    [ -e "$f.dta" ] && fail "the dataset was saved as $f.dta"
done
# "quickdraw" draws the window in whole pixels: none of the mixed colours of smoothing.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' "@@ shot title:Graph $work/q1.png" '@@ dump title:Graph' \
    'set macgphengine quickdraw' 'graph7 y x' "@@ shot title:Graph $work/q2.png"
/usr/bin/python3 - "$work" <<'PY' || fail "quickdraw drawing"
import re, sys
from PIL import Image
w = sys.argv[1]
l, t, r, b = map(int, re.search(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", open(w + "/out.txt").read(), re.M).groups())
smooth = set(Image.open(w + "/q1.png").convert("RGB").crop((l, t, r, b)).getdata())
plain = set(Image.open(w + "/q2.png").convert("RGB").crop((l, t, r, b)).getdata())
assert len(smooth) > 20 and 1 < len(plain) <= 4, (len(smooth), plain)
PY
# A graph file to a picture: the same picture as the window's graph, drawn in whole pixels.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x, saving(s)' "translate s.gph $work/s1.pct" \
    "translate @Graph $work/s2.pct" "translate s.gph $work/s3.pct, translator(gph2pict)" 'translate none.gph s4.pct'
has "(file $work/s1.pct written in PICT format)" "gph2pct from the extension"
has 'file none.gph not found' "gph2pct of a missing file"
python3 - "$work" <<'PY' || fail "graph file to picture"
import struct, sys
w = sys.argv[1]
f = open(w + "/s1.pct", "rb").read()
assert f == open(w + "/s2.pct", "rb").read() == open(w + "/s3.pct", "rb").read()
assert struct.unpack(">4h", f[514:522]) == (0, 0, 288, 432)
px = f[-2 - 432 * 288 * 4:-2]
assert len(set(px[i + 1:i + 4] for i in range(0, len(px), 4))) == 2, "smoothing in a picture"
PY
# Rotated text (the y title) also goes into a picture as comments 150, 154 and 151 around an
# invisible copy, only with piccomments on.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'set piccomments on' 'set macgphengine quickdraw' 'graph7 y x' \
    "translate @Graph $work/c1.pct, translator(Graph2pict)" 'set piccomments off' 'graph7 y x' \
    "translate @Graph $work/c2.pct, translator(Graph2pict)"
python3 - "$work" <<'PY' || fail "picture comments"
import sys
w = sys.argv[1]
on, off = open(w + "/c1.pct", "rb").read(), open(w + "/c2.pct", "rb").read()
begin = bytes.fromhex("00A10096001001000000FFFFFFA600000000FFA60000" "00A1009A000800000000000000000001000A0000000000000000" "0028")
i = on.find(begin)
assert i > 0 and on.find(bytes.fromhex("00A00097"), i) > i, on[:700].hex()
assert on.find(bytes.fromhex("009A000000FF")) > i, "comments before the pixels"
assert begin not in off
PY
# One picture on a real X server: the view shows the graph.
if command -v Xvfb > /dev/null; then
    printf '%s\n' 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' '@@ dump title:Graph' "@@ shot title:Graph $work/x.png" > in.txt
    QT_QPA_PLATFORM=xcb timeout 120 bash "$xrun" "$carbon" -q < in.txt > out.txt 2> err.txt
    grep -q "^@@ view" out.txt || fail "no view under Xvfb: $(head -c 300 err.txt)"
    /usr/bin/python3 - "$work" <<'PY' || fail "graph window under Xvfb"
import re, sys
from PIL import Image
w = sys.argv[1]
l, t, r, b = map(int, re.search(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", open(w + "/out.txt").read(), re.M).groups())
im = Image.open(w + "/x.png").convert("RGB")
bg = im.getpixel((r - 3, b - 3))
assert any(im.getpixel((x, y)) != bg for x in range(l + 1, r - 1, 2) for y in range(t + 1, b - 1, 2)), "empty view"
PY
fi
[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
