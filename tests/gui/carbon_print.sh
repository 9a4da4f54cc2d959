#!/usr/bin/env bash
# nexum-carbon's printing through the test driver: graphs printed from the window, `printgr`
# and the printing translator; the Results window printed through its two settings dialogs and
# the print dialog; the translators that bypass the dialogs; the Print submenu. The PDFs are read
# with tests/support/pdfread.py (pages, MediaBox, text runs).
# carbon_print.sh NEXUM_CARBON [NEXUM]
here=$(dirname "$(readlink -f "$0")")
source "$here/lib.sh"
pdfread="/usr/bin/python3 $here/../support/pdfread.py"
export NEXUM_PRINT_DIR=$work/queue NEXUM_SCREEN=1280x1024
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
shown() { grep -c "^@@ shown $1" out.txt; }

# ---- graphs -------------------------------------------------------------------------------------
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'printgr' 'display "no graph"' 'graph7 y x' \
    "translate @Graph $work/g.pdf, translator(Graph2prn)" 'printgr' '@@ print cancel' \
    'printgr' "@@ print $work/h.pdf" '@@ dump menu File>Print' 'display "end"'
has 'end' "the graph script ran to its end"
! grep -q '^r([0-9]*);' out.txt || fail "printgr and the translator answer 0: $(grep '^r(' out.txt)"
[ "$(shown print)" -eq 2 ] || fail "printgr shows the print dialog only with a graph window: $(shown print)"
[ "$(shown alert)" -eq 0 ] || fail "no alert: $(grep '^@@ shown alert' out.txt)"
[ -z "$(ls -A "$work/queue" 2>/dev/null)" ] || fail "a cancelled print left a job: $(ls "$work/queue")"
for f in g h; do
    $pdfread "$f.pdf" > "$f.txt" || fail "$f.pdf unreadable"
    [ "$(grep -c '^page ' "$f.txt")" -eq 1 ] && grep -qx 'page 1 0 0 612 792' "$f.txt" || fail "$f.pdf: $(head -3 "$f.txt")"
done
# Rendered without cairo where poppler is installed: the graph's page starts at the printer's
# margins of an inch (72 pixels at 72 dots per inch), the logo below the graph.
if command -v pdftoppm > /dev/null; then
    pdftoppm -r 72 -gray h.pdf hp && /usr/bin/python3 - hp-1.pgm <<'PY' || fail "the printed graph's place"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
w, h, px = int(parts[1]), int(parts[2]), parts[4]
ink = [(x, y) for y in range(h) for x in range(w) if px[y * w + x] < 128]
assert ink, "nothing printed"
assert min(x for x, _ in ink) >= 71 and min(y for _, y in ink) >= 71, (min(x for x, _ in ink), min(y for _, y in ink))
assert max(x for x, _ in ink) < w - 71 and max(y for _, y in ink) < h - 71, (max(x for x, _ in ink), max(y for _, y in ink))
PY
fi
menu=$(sed -n 's/^@@ item //p' out.txt | tr '\n' '|')
[[ "$menu" == *'"Results"|"" separator|"Graph"|' ]] || fail "Print submenu: $menu"

# ---- the Results window through its dialogs -------------------------------------------------------
lines=('display "first"' 'display "second"')
for i in 3 4 5 6 7 8 9 10; do lines+=("display $i"); done
run "${lines[@]}" '@@ action PrnR' '@@ click modal 1' "@@ print $work/res.pdf" 'display "end"'
has 'end' "the Results script ran to its end"
$pdfread res.pdf > res.txt || fail "res.pdf unreadable"
/usr/bin/python3 - res.txt <<'PY' || fail "Results page: $(head -20 res.txt)"
import sys
runs = []
for line in open(sys.argv[1]):
    if line.startswith("run "):
        _, x, y, size, text = line.rstrip("\n").split(" ", 4)
        runs.append((float(x), float(y), text))
texts = [t.strip() for _, _, t in runs]
assert any("Page 1" in t for t in texts), texts[:3]
assert "first" in texts and "second" in texts, texts
first = [r for r in runs if r[2].strip() == "first"][0]
one = [r for r in runs if r[2].startswith("1. display")][0]
ten = [r for r in runs if r[2].startswith("10. display")][0]
# Numbers end one column before the text: "1" two cells left of it, "10" three.
cell = one[0] - ten[0]
assert cell > 3 and abs((first[0] - one[0]) - 2 * cell) < 0.01, (first, one, ten)
# The header sits two rows above the first text row.
head = [r for r in runs if "Page 1" in r[2]][0]
assert head[1] > one[1], (head, one)
PY
# The lines within the margins of an inch (the left one in whole columns), the header and numbers
# half an inch or more from the paper's edge.
read -r size l t r b <<< "$(pdf_margins res.pdf)"
[ "$size" = 612x792 ] && [ "$l" -ge 36 ] && [ "$t" -ge 36 ] && [ "$r" -ge 36 ] && [ "$b" -ge 36 ] ||
    fail "the Results page's edges: $size $l $t $r $b"
read -r size l t r b <<< "$(pdf_margins res.pdf '^(first|second)$')"
[ "$l" -ge 66 ] && [ "$t" -ge 72 ] || fail "the Results lines within the margins: $l $t"

# Cancel in the print settings dialog keeps the switches read at its opening and restores the
# texts; OK stores the three texts (79 characters at most) and the three switches.
long=$(printf 'h%.0s' $(seq 1 100))
run 'display "x"' '@@ action PrnR' '@@ click modal 3' '@@ set modal 6 not kept' '@@ click modal 2' \
    '@@ action PrnR' '@@ dump modal' '@@ click modal 3' "@@ set modal 6 $long" '@@ set modal 8 Proj' \
    '@@ click modal 1' '@@ print cancel' 'display "end"'
has 'end' "the settings script ran to its end"
[ "$(grep -c '^@@ 3: checked' out.txt)" -eq 1 ] || fail "Cancel kept the switch read at the opening"
grep -q '^@@ 6: focus "" ' out.txt || grep -q '^@@ 6: "" ' out.txt || fail "Cancel restored the header text"
grep -qx "vemlprn header $(printf 'h%.0s' $(seq 1 79))" "$prefs" || fail "header: $(grep 'vemlprn header' "$prefs")"
grep -qx 'vemlprn project Proj' "$prefs" || fail "project saved"
grep -qx 'vemlprn dolines 0' "$prefs" && grep -qx 'vemlprn doheader 1' "$prefs" && grep -qx 'vemlprn dologo 1' "$prefs" ||
    fail "switches: $(grep -E 'vemlprn do' "$prefs")"

# ---- the print preferences dialog -----------------------------------------------------------------
# The store is a sorted file: the two keys join it in their places.
/usr/bin/python3 - "$prefs" <<'PY'
import sys
path = sys.argv[1]
recs = {}
for line in open(path, "rb").read().decode("latin1").splitlines():
    sec, key, val = (line.split(" ", 2) + [""])[:3]
    recs[(sec, key)] = val
recs[("vemlprn", "txSize")] = "0"
recs[("vemlprn", "dtop")] = "0.5"
with open(path, "wb") as f:
    for (sec, key) in sorted(recs, key=lambda k: (k[0].encode("latin1"), k[1].encode("latin1"))):
        f.write(("%s %s %s\n" % (sec, key, recs[(sec, key)])).encode("latin1"))
PY
run 'display "x"' '@@ action PrnR' '@@ click modal 9' '@@ dump modal' '@@ set modal 3 abc' '@@ set modal 4 ' \
    '@@ set modal 9 Custom 2' '@@ click modal 1' \
    '@@ click modal 9' '@@ dump modal' '@@ set modal 7 Other' '@@ set modal 8 ' '@@ set modal 9 Color' '@@ click modal 2' \
    '@@ click modal 9' '@@ dump modal' '@@ set modal 7 Other' '@@ set modal 8 ' '@@ click modal 1' '@@ click modal 2' 'display "end"'
has 'end' "the preferences script ran to its end"
/usr/bin/python3 - out.txt <<'PY' || fail "print preferences dialog"
import re, sys
out = open(sys.argv[1]).read()
dumps = re.split(r"^@@ window \"Print Preferences\"", out, flags=re.M)[1:]
assert len(dumps) == 3, len(dumps)
def item(d, n):
    return re.search(r"^@@ %d: (.*)$" % n, d, re.M).group(1)
# A stored size of 0: "Other" with the size field active and showing 0; scheme 0 edits no pen.
assert item(dumps[0], 7).startswith('"Other"') and item(dumps[0], 8).startswith('"0"'), (item(dumps[0], 7), item(dumps[0], 8))
for n in range(10, 30):
    assert item(dumps[0], n).startswith("disabled"), (n, item(dumps[0], n))
# After OK with Custom 2 and the stored size 0: Custom 2 editable, the size 9.
assert item(dumps[1], 9).startswith('"Custom 2"'), item(dumps[1], 9)
assert not item(dumps[1], 10).startswith("disabled"), item(dumps[1], 10)
assert item(dumps[1], 7).startswith('"9"'), item(dumps[1], 7)
# Cancel put back the scheme and the size.
assert item(dumps[2], 9).startswith('"Custom 2"') and item(dumps[2], 7).startswith('"9"'), (item(dumps[2], 9), item(dumps[2], 7))
PY
grep -qx 'vemlprn dleft 1.000' "$prefs" || fail "a margin that is no number is 1.000: $(grep dleft "$prefs")"
grep -qx 'vemlprn dtop 0.500' "$prefs" || fail "an emptied margin keeps the previous: $(grep dtop "$prefs")"
grep -qx 'vemlprn txSize 25' "$prefs" || fail "Other with an empty field is 25: $(grep txSize "$prefs")"

# ---- a Viewer: its Print and Page Setup commands, its entry in the Print submenu --------------------
printf 'hello viewer page\n' > v.log
run "view $work/v.log" '@@ dump menu File>Print' '@@ focus viewer' '@@ action prnt' '@@ click modal 1' \
    "@@ print $work/v.pdf" '@@ focus viewer' '@@ action page' '@@ print cancel' \
    'window manage print viewer' '@@ click modal 2' 'display "end"'
has 'end' "the Viewer script ran to its end"
has "@@ item \"Viewer (#1) [view $work/v.log]\"" "the Viewer in the Print submenu"
has '@@ shown print "Page Setup" "" buttons="OK|Cancel"' "Page Setup of the Viewer"
[ "$(shown 'window "Print Settings"')" -eq 2 ] || fail "window manage print viewer opens the print settings"
$pdfread v.pdf | grep -q ' hello viewer page$' || fail "the Viewer's page printed"
# Every kind together after the three fixed items: the Viewers front to back, the graph, the editor.
run "view $work/v.log" "view $work/v.log##|_new" 'set obs 2' 'gen x = _n' 'graph7 x x' 'doedit' \
    '@@ dump menu File>Print' 'display "end"'
menu=$(sed -n 's/^@@ item //p' out.txt | tail -n +4 | tr '\n' '|')
[ "$menu" = "\"Viewer (#2) [view $work/v.log]\"|\"Viewer (#1) [view $work/v.log]\"|\"Graph\"|\"Do-file (Untitled1.do)\"|" ] ||
    fail "the Print submenu of every kind: $(sed -n 's/^@@ item //p' out.txt | tr '\n' '|')"

# ---- the translators that bypass the dialogs ---------------------------------------------------------
printf '{res}hello {it:world}\n{txt}second line\n' > f.veml
printf 'plain {braces} stay\n' > p.log
run 'display "first"' "translate @Results $work/r.prn" "translate $work/f.veml $work/f.prn" \
    "translate $work/p.log $work/p.prn" 'display "end"'
has 'end' "the translators ran"
[ "$(grep -c '^@@ shown' out.txt)" -eq 0 ] || fail "translators show no dialog: $(grep '^@@ shown' out.txt)"
$pdfread r.prn | grep -q '^run .* first$' || fail "r.prn holds the Results lines"
# The markup rendered: the italic word is a run of its own on the same row.
$pdfread f.prn > f.txt
row=$(sed -n 's/^run \([0-9.]* [0-9.]*\) [0-9]* hello $/\1/p' f.txt)
[ -n "$row" ] && grep -q "^run [0-9.]* ${row#* } [0-9]* world$" f.txt && grep -q ' second line$' f.txt ||
    fail "f.prn holds the rendered file: $(cat f.txt)"
$pdfread p.prn | grep -qF 'plain {braces} stay' || fail "a plain log keeps its braces: $($pdfread p.prn | head)"
finish
