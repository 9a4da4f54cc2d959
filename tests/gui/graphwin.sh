#!/usr/bin/env bash
# Graph windows of nexum64 through the driver: the window of a drawn graph, its picture, the
# toolbar's button 7, saving from the window (as-is list, PDF, PNG, PostScript command), copying,
# the drag threshold, a user resize, closing; oldgprefs in both programs.
source "$(dirname "$0")/lib.sh"
py=/usr/bin/python3
export NEXUM_SCREEN=1280x1024
draw=('set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x')
save() { printf '%s\n' '@@ focus title:Graph' '@@ action saveDocumentAs:' "@@ choose $work/$1 $2"; }
mapfile -t saves < <(save a.gph 0; save a.pdf 1; save a.png 2; save a.tif 6; save h.jpg 4; save m.jpg 5; save a.gif 3; save a.ps 7)
run "${draw[@]}" '@@ dump title:Graph' '@@ dump toolbar' '@@ shot title:Graph g.png' "${saves[@]}" \
    '@@ context title:Graph view > Copy' \
    '@@ mouse title:Graph view press 10 10' '@@ mouse title:Graph view move 25 10' '@@ mouse title:Graph view release 25 10' \
    '@@ mouse title:Graph view press 10 10' '@@ mouse title:Graph view move 26 10' '@@ mouse title:Graph view release 26 10' \
    '@@ resize title:Graph 800 300' '@@ dump title:Graph' \
    'oldgprefs' 'window manage close graph' '@@ dump toolbar' 'display "end"'
grep -q '^@@ window "Graph" visible=1' out.txt || fail "no graph window: $(grep '^@@ window' out.txt)"
grep -q '^@@ Open: "Open"' out.txt || fail "toolbar items"
grep -q '^@@ Edit Graph: "Edit Graph"' out.txt || fail "the editor's item is enabled while nothing is modal"
grep -q '^@@ Show Graph Browser: [a-z,]*disabled' out.txt || fail "the browser's item waits for the editor"
[ "$(grep -c '^@@ 7: disabled' out.txt)" -eq 1 ] || fail "button 7 enabled with a graph, disabled after the close: $(grep '^@@ 7:' out.txt)"
[ "$(grep -c '^@@ shown panel "Save Graph" "" buttons="Save|Cancel"$' out.txt)" -eq 8 ] || fail "save panels"
has '@@ clipboard set pdf tiff' "copy"
[ "$(grep -c '^@@ @@ drag pdf tiff$\|^@@ drag pdf tiff$' out.txt)" -eq 1 ] || fail "a drag starts past 15 pixels only"
has "The oldgprefs command has been deprecated." "oldgprefs"
grep -q "graph export \"$work/a.ps\", as(ps)" out.txt || fail "PostScript is submitted as a command"
# The as-is list ends with the close opcode; the pictures have the view's size and drawn pixels.
$py - "$work" <<'PY' || fail "saved files"
import sys, re
from PIL import Image
w = sys.argv[1]
out = open(w + "/out.txt").read()
views = re.findall(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", out, re.M)
l, t, r, b = map(int, views[0])
gph = open(w + "/a.gph", "rb").read()
assert gph[-1] == 15 and len(gph) > 100, len(gph)
pdf = open(w + "/a.pdf", "rb").read()
assert pdf.startswith(b"%PDF") and pdf.count(b"/Type /Page") - pdf.count(b"/Type /Pages") == 1
for f in ("a.png", "a.tif", "h.jpg", "m.jpg", "a.gif"):
    im = Image.open(w + "/" + f).convert("RGB")
    assert im.size == (r - l, b - t), (f, im.size, (r - l, b - t))
    assert len(set(im.getdata())) > 1, f
import os
assert os.path.getsize(w + "/h.jpg") < os.path.getsize(w + "/m.jpg")
shot = Image.open(w + "/g.png").convert("RGB")
bg = shot.getpixel((r - 3, b - 3))
assert any(shot.getpixel((x, y)) != bg for x in range(l, r, 2) for y in range(t, b, 2)), "empty view"
# A user resize keeps the graph's aspect.
l2, t2, r2, b2 = map(int, views[1])
assert abs((r2 - l2) / (b2 - t2) - (r - l) / (b - t)) < 0.02, (views)
PY
# An as-is graph (no live object): entry 0 writes its list closed by opcode 15, which `_asis use`
# draws as the same picture; entry 1 is PDF.
run 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' '_asis save new, replace' 'window manage close graph' \
    '_asis use new' "@@ shot title:Graph $work/s1.png" "$(save b.gph 0)" "$(save b.pdf 1)" \
    'window manage close graph' "_asis use \"$work/b.gph\"" "@@ shot title:Graph $work/s2.png"
[ "$(tail -c 1 b.gph | od -An -tu1 | tr -d ' ')" = 15 ] || fail "as-is save ends with opcode 15"
cmp -s s1.png s2.png || fail "the saved as-is list draws another picture"
head -c 4 b.pdf | grep -q '%PDF' || fail "entry 1 of an as-is graph is PDF"
# printgr prints the front graph window: one page.
run "${draw[@]}" 'printgr' "@@ print $work/p.pdf" 'display _rc'
[ "$(pdfinfo p.pdf 2>/dev/null | sed -n 's/^Pages: *//p')" = 1 ] || fail "printgr: $(pdfinfo p.pdf 2>&1 | head -3)"
# One picture under a real X server: the view shows drawn pixels.
if command -v xvfb-run >/dev/null; then
    printf '%s\n' "${draw[@]}" '@@ dump title:Graph' "@@ shot title:Graph $work/x.png" > in.txt
    QT_QPA_PLATFORM=xcb timeout 120 xvfb-run -a "$nx64" -q < in.txt > out.txt 2> err.txt
    $py - "$work" <<'PY' || fail "graph window under Xvfb"
import sys, re
from PIL import Image
w = sys.argv[1]
l, t, r, b = map(int, re.search(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", open(w + "/out.txt").read(), re.M).groups())
im = Image.open(w + "/x.png").convert("RGB")
colours = {im.getpixel((x, y)) for x in range(l + 1, r - 1, 3) for y in range(t + 1, b - 1, 3)}
assert len(colours) > 1, colours
PY
fi
# The console has no graph windows: printgr does nothing, oldgprefs says the same.
printf 'oldgprefs\nprintgr\ndisplay _rc\n' | "$nexum" -q > out.txt 2>&1
has "The oldgprefs command has been deprecated." "oldgprefs in nexum"
finish
