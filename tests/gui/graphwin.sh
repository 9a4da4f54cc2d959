#!/usr/bin/env bash
# Graph windows of nexum64 through the driver: the window of a drawn graph, its picture, the
# toolbar's button 7, saving from the window (as-is list, PDF, PNG, PostScript command; a live
# graph's entries and commands; a cut list), copying and the copied picture's size, the drag
# threshold, a user resize, closing, printing with the logo; oldgprefs in both programs; the save
# panel's folder.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
py=/usr/bin/python3
export NEXUM_SCREEN=1280x1024
draw=('set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x')
save() { printf '%s\n' '@@ focus title:Graph' '@@ action saveDocumentAs:' "@@ choose $work/$1 $2"; }
# hasw TEXT WHAT / lacksw: the text within the output with the Results window's wrapped lines joined.
joined() { sed ':a;N;$!ba;s/\n> //g' out.txt; }
hasw() { joined | grep -qF -- "$1" || fail "$2: no '$1'"; }
lacksw() { ! joined | grep -qF -- "$1" || fail "$2: unexpected '$1'"; }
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
has '@@ clipboard set pdf tiff png' "copy"
[ "$(grep -c '^@@ @@ drag pdf tiff png$\|^@@ drag pdf tiff png$' out.txt)" -eq 1 ] || fail "a drag starts past 15 pixels only"
has "The oldgprefs command has been deprecated." "oldgprefs"
grep -q "translate @Graph \"$work/a.ps\", translator(Graph2ps)$" out.txt || fail "PostScript is submitted as a command"
head -c 11 a.ps | grep -q '^%!PS-Adobe-' || fail "PostScript: a.ps is $(head -c 20 a.ps | od -c | head -2)"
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
# A name typed without an extension takes the chosen type's: .gph, .pdf, .png; one typed stays.
run "${draw[@]}" "$(save hist 0)" "$(save doc 1)" "$(save pic 2)" "$(save own.img 2)" 'display "end"'
for f in hist.gph doc.pdf pic.png own.img; do [ -s "$f" ] || fail "a name without an extension: no $f ($(ls))"; done
[ -e hist ] || [ -e doc ] || [ -e pic ] && fail "a file written without its extension: $(ls)"
# An as-is graph (no live object): entry 0 writes its list closed by opcode 15, which `_asis use`
# draws as the same picture; entry 1 is PDF.
run 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' '_asis save new, replace' 'window manage close graph' \
    '_asis use new' "@@ shot title:Graph $work/s1.png" "$(save b.gph 0)" "$(save b.pdf 1)" \
    'window manage close graph' "_asis use \"$work/b.gph\"" "@@ shot title:Graph $work/s2.png"
[ "$(tail -c 1 b.gph | od -An -tu1 | tr -d ' ')" = 15 ] || fail "as-is save ends with opcode 15"
cmp -s s1.png s2.png || fail "the saved as-is list draws another picture"
head -c 4 b.pdf | grep -q '%PDF' || fail "entry 1 of an as-is graph is PDF"
# A graph whose list is cut (its temporary file shortened): no file, and the alert names it.
run 'set obs 30000' 'gen x = _n' 'gen y = x^2' 'graph7 y x' 'shell truncate -s 20000 */SG*' \
    "$(save c.pdf 1)" '@@ click modal OK' "$(save c.png 2)" '@@ click modal OK' 'display "end"'
has "@@ shown alert \"Could not save graph '$work/c.pdf'! Unable to replay graph.\" \"\" buttons=\"OK\"" "a cut list's PDF"
has "@@ shown alert \"Could not save graph '$work/c.png'! Unable to replay graph.\" \"\" buttons=\"OK\"" "a cut list's PNG"
[ ! -e c.pdf ] && [ ! -e c.png ] || fail "a cut list wrote a file"

# The Save Graph panel opens in the working folder, not where the last panel (File > Open) was.
mkdir -p sub
run "${draw[@]}" 'save d, replace' '@@ action openDocument:' "@@ choose $work/d.dta" 'cd sub' '@@ focus title:Graph' \
    '@@ action saveDocumentAs:' '@@ dump modal' '@@ choose cancel' 'display "end"'
grep -qF "@@ lookInCombo: \"$work/sub\"" out.txt || fail "the Save Graph panel's folder: $(grep lookInCombo out.txt)"

# A live graph (the editor's fixture object): PDF at entry 2; entry 0 (its display list, `_asis save`)
# and the PostScript and EPS entries (`translate @Graph` with the graph's name) submit commands,
# with replace only when the file exists, and write their files; Save shows the panel as Save As
# does, also when the saved file exists.
cp "$here"/grapheditor/*.class "$here"/grapheditor/*.ado "$work"/
live=('.G1 = .gedfix.new' '.G1.dirty = 0' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end')
lsave() { printf '%s\n' '@@ focus "title:Graph (G1)"' "@@ action ${3:-saveDocumentAs:}" "@@ choose $work/$1 $2"; }
touch old.gph old.ps old.eps old2.eps
mapfile -t lsaves < <(lsave l.pdf 2; lsave fresh.gph 0; lsave old.gph 0; lsave fresh.ps 8; lsave old.ps 8; lsave fresh.eps 9
    lsave old.eps 9; lsave fresh2.eps 10; lsave old2.eps 10; lsave s.gph 0 saveDocument:)
run "${live[@]}" "${lsaves[@]}" 'display "end"'
head -c 4 l.pdf | grep -q '%PDF' || fail "entry 2 of a live graph is PDF"
[ "$(grep -c '^@@ shown panel "Save Graph" "" buttons="Save|Cancel"$' out.txt)" -eq 10 ] || fail "Save and Save As show the panel"
for f in fresh.gph:0 old.gph:1 s.gph:0; do
    hasw "_asis save \"$work/${f%:*}\"$([ "${f#*:}" = 1 ] && echo ', replace')" "entry 0 of a live graph ($f)"
    [ "$(head -c 3 "${f%:*}" | od -An -tu1 | tr -s ' ')" = " 129 132 33" ] || fail "entry 0 writes the display list ($f)"
done
lacksw "_asis save \"$work/fresh.gph\", replace" "replace for a new file"
while read -r fresh old opts; do
    hasw "translate @Graph \"$work/$fresh\", $opts" "export to a new file ($opts)"
    lacksw "translate @Graph \"$work/$fresh\", $opts replace" "replace for a new file ($opts)"
    hasw "translate @Graph \"$work/$old\", $opts replace" "export over an existing file ($opts)"
    # PostScript, or with the TIFF preview the binary header before it
    for f in "$fresh" "$old"; do
        head -c 11 "$f" | grep -q '^%!PS-Adobe-' || [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = c5d0d3c6 ] ||
            fail "$f is no PostScript ($opts)"
    done
done <<'EOF'
fresh.ps old.ps translator(Graph2ps) name(G1)
fresh.eps old.eps translator(Graph2eps) name(G1) preview(on)
fresh2.eps old2.eps translator(Graph2eps) name(G1) preview(off)
EOF
lacksw "unrecognized command" "every save runs"
# The close question's Save writes to the saved file, which exists, without a panel.
run "${live[@]}" "$(lsave old.gph 0)" '@@ click "title:Graph (G1)" "Edit Graph"' '.G1.dirty = 1' \
    '@@ close "title:Graph Editor (G1)"' '@@ click modal Save' '@@ dump "title:Graph Editor (G1)"' '@@ dump "title:Graph (G1)"' \
    'display "end"'
[ "$(grep -c '^@@ shown panel' out.txt)" -eq 1 ] || fail "Save to an existing saved file shows no panel: $(grep -c '^@@ shown panel' out.txt)"
[ "$(joined | grep -oF "_asis save \"$work/old.gph\", replace" | wc -l)" -eq 2 ] || fail "the close question's Save"
grep -q '^@@ window ' out.txt && fail "the window stays after Save: $(grep '^@@ window' out.txt)"

# Window > Zoom, in the graph window's menu bar, zooms it to the screen at its graph's shape: a
# graph of 6 by 4 inches takes the screen's width, not the height that would leave it.
run "${draw[@]}" '@@ focus title:Graph' '@@ dump menu Window' '@@ menu Window>Zoom' '@@ dump title:Graph' 'display "end"'
has '@@ item "Zoom"' "Window > Zoom"
$py - "$work" <<'PY' || fail "the zoomed graph window"
import sys, re
out = open(sys.argv[1] + "/out.txt").read()
x, y, w, h = map(int, re.findall(r'^@@ window "Graph" visible=1 .*frame=(-?\d+),(-?\d+),(\d+),(\d+)', out, re.M)[-1])
assert x >= 0 and w <= 1280 and w > 1100, (x, w, h)
l, t, r, b = map(int, re.findall(r'^@@ view: "" bounds=(\d+),(\d+),(\d+),(\d+)', out, re.M)[-1])
assert abs((r - l) / (b - t) - 1.5) < 0.02, (l, t, r, b)
PY

# Copy: the TIFF, and the PNG beside it, are the view's size times mag and xmag or ymag of the
# picture scheme, in percent; the PNG holds the graph's ink.
run "${draw[@]}" 'translator set Graph2pdf mag 150' 'translator set Graph2pdf xmag 200' 'translator set Graph2pdf ymag 50' \
    '@@ dump title:Graph' '@@ context title:Graph view > Copy' "@@ clipboard save tiff $work/c.tif" \
    "@@ clipboard save png $work/c.png" 'display "end"'
$py - "$work" <<'PY' || fail "the copied picture's size"
import sys, re
from PIL import Image
w = sys.argv[1]
l, t, r, b = map(int, re.search(r"^@@ view: \"\" bounds=(\d+),(\d+),(\d+),(\d+)", open(w + "/out.txt").read(), re.M).groups())
size = Image.open(w + "/c.tif").size
# Rounded half away from zero, as the copy does.
half_up = lambda v: int(v + 0.5)
assert size == (half_up((r - l) * 1.5 * 2), half_up((b - t) * 1.5 * 0.5)), (size, (r - l, b - t))
png = Image.open(w + "/c.png")
assert png.format == "PNG" and png.size == size, (png.format, png.size)
assert len(set(png.convert("L").getdata())) > 1, "a blank picture"
PY

# printgr prints the front graph window: one page with the graph at the printer preferences'
# margins of an inch, and the printer scheme's logo just below it, as the older build prints it;
# nothing within an inch of the paper's edges; no logo when the logo is off.
run "${draw[@]}" 'printgr' "@@ print $work/p.pdf" 'translator set gph2prn logo off' 'printgr' "@@ print $work/q.pdf" 'display _rc'
[ "$(pdfinfo p.pdf 2>/dev/null | sed -n 's/^Pages: *//p')" = 1 ] || fail "printgr: $(pdfinfo p.pdf 2>&1 | head -3)"
pdftocairo -png -r 72 -singlefile p.pdf p && pdftocairo -png -r 72 -singlefile q.pdf q || fail "rendering the pages"
$py - "$work" <<'PY' || fail "the printed page"
import sys
from PIL import Image
def ink(f):
    im = Image.open(f).convert("L")
    W, H = im.size
    px = im.load()
    return W, H, {(x, y) for x in range(W) for y in range(H) if px[x, y] < 128}
W, H, with_logo = ink(sys.argv[1] + "/p.png")
_, _, graph = ink(sys.argv[1] + "/q.png")
logo = with_logo - graph
assert graph, "no graph on the page"
assert logo, "no logo"
xs, ys = [p[0] for p in with_logo], [p[1] for p in with_logo]
assert (W, H) == (612, 792) and min(xs) >= 71 and min(ys) >= 71 and max(xs) < W - 71 and max(ys) < H - 71, (W, H, min(xs), min(ys), max(xs), max(ys))
assert min(p[1] for p in logo) > max(p[1] for p in graph), "the logo is not below the graph"
PY
# One picture under a real X server: the view shows drawn pixels.
if command -v Xvfb >/dev/null; then
    printf '%s\n' "${draw[@]}" '@@ dump title:Graph' "@@ shot title:Graph $work/x.png" > in.txt
    QT_QPA_PLATFORM=xcb timeout 120 bash "$here/xrun.sh" "$nx64" -q < in.txt > out.txt 2> err.txt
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
# A graph window's frame is kept under one name: the next start's first graph window opens there
# (its place within the pixel that whole points of 96 dpi give). Restore Default Windowing forgets
# it, and the first window opens at its default place again.
rm -rf "$XDG_CONFIG_HOME"
gframe() { sed -n 's/^@@ window "Graph" visible=1 key=[01] frame=//p' out.txt | sed -n "${1:-\$}p"; }
near() { python3 -c 'import sys; a, b = (list(map(int, f.split(","))) for f in sys.argv[1:3]); sys.exit(0 if a[2:] == b[2:] and all(abs(p - q) <= 2 for p, q in zip(a[:2], b[:2])) else 1)' "$1" "$2"; }
run "${draw[@]}" '@@ dump title:Graph' 'exit, clear'
default=$(gframe)
run "${draw[@]}" '@@ move title:Graph 100 150' '@@ resize title:Graph 700 500' '@@ dump title:Graph' 'exit, clear'
moved=$(gframe)
ini=$(find "$XDG_CONFIG_HOME" -name user-defaults.ini)
grep -q '^NSWindow%20Frame%20GraphWindow="' "$ini" || fail "the graph window's frame is not kept: $(cat "$ini")"
run "${draw[@]}" '@@ dump title:Graph' '@@ action restoreDefaultWindowingAction:' '@@ click modal "Yes"' 'exit, clear'
[ -n "$moved" ] && [ "$moved" != "$default" ] && near "$(gframe 1)" "$moved" ||
    fail "the kept frame: default $default, moved $moved, next start $(gframe 1)"
grep -q '^NSWindow%20Frame%20GraphWindow=' "$ini" && fail "Restore Default Windowing keeps the graph window's frame"
run "${draw[@]}" '@@ dump title:Graph' 'exit, clear'
# The default place keeps clear of the Command window, which the reset puts at its own default:
# the same column and size, its place up and down following the Command window's.
after=$(gframe)
[ "${after%%,*}" = "${default%%,*}" ] && [ "$(echo "$after" | cut -d, -f3-)" = "$(echo "$default" | cut -d, -f3-)" ] &&
    [ "$after" != "$moved" ] || fail "after the reset: $after, the default $default"

# The console has no graph windows: printgr does nothing, oldgprefs says the same.
printf 'oldgprefs\nprintgr\ndisplay _rc\n' | "$nexum" -q > out.txt 2>&1
has "The oldgprefs command has been deprecated." "oldgprefs in nexum"
finish
