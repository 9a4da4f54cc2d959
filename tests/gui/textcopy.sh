#!/usr/bin/env bash
# Copying, printing and translating the Results window of nexum64: the four copies of a
# selection, the print dialog with its two panes, printed PDFs and the Translate panel.
source "$(dirname "$0")/lib.sh"

# Copies of two whole lines: a table, plain text, HTML (also as the plain flavour), a picture.
run 'display "a   1" _n "bb  22"' '@@ focus results text' '@@ validate copy:' \
    '@@ selectlines results "a   1" "bb  22"' '@@ validate copy:' \
    '@@ action copyTable:' '@@ clipboard' '@@ action copy:' '@@ clipboard' \
    '@@ action copyAsHTML:' '@@ clipboard html' '@@ clipboard' '@@ action copyAsPicture:'
has '@@ validate copy: enabled=0 "Copy"' "no selection"
has '@@ validate copy: enabled=1 "Copy"' "a selection"
has '@@ clipboard "a\t1\nbb\t22\n"' "Copy Table"
has '@@ clipboard "a   1\nbb  22\n"' "Copy"
mapfile -t html < <(grep '^@@ clipboard "Version' out.txt)
[ "${#html[@]}" = 2 ] && [ "${html[0]}" = "${html[1]}" ] || fail "HTML as both flavours: ${html[*]}"
case "${html[0]-}" in
'@@ clipboard "Version:0.9\nStartHTML:0000000100\nEndHTML:'*'<tr><td>a</td><td>1</td></tr><tr><td>bb</td><td>22</td></tr></TABLE>'*) ;;
*) fail "Copy as HTML: ${html[0]-none}" ;;
esac
has '@@ clipboard set pdf tiff' "Copy as Picture"

# A part of one line: exactly that part, no line end.
run 'display "abcdefgh"' '@@ focus results text' '@@ press results text 1 2' '@@ drag results text 1 4' '@@ release results text 1 4' \
    '@@ action copy:' '@@ clipboard'
has '@@ clipboard "cde"' "part of one line"

# Ctrl+C is the Edit menu's Copy of the selection; the Edit menu has the copies and the text
# items (a right click keeping the selection is tried on a desktop, tests/gui/desktop.py).
run 'display "abcdefgh"' '@@ focus results text' '@@ press results text 1 2' '@@ drag results text 1 4' '@@ release results text 1 4' \
    '@@ key Ctrl+C' '@@ clipboard' '@@ dump menu Edit'
[ "$(grep -c '^@@ clipboard "cde"$' out.txt)" = 1 ] || fail "Ctrl+C: $(grep '^@@ clipboard' out.txt)"
for item in '"Cut" disabled' '"Copy"' '"Copy Table"' '"Copy as HTML"' '"Paste" disabled' '"Select All"'; do
    grep -q "^@@ item $item" out.txt || fail "Edit menu item $item: $(grep '^@@ item' out.txt | tr '\n' ' ')"
done

# Copy Table options: the bar is a field of its own with the second choice, kept for later runs.
run 'display "  x | y" _n "  1 | 2"' '@@ action copyTableOptions:' '@@ click copytable 2' '@@ click copytable OK' \
    '@@ focus results text' '@@ selectlines results "  x | y" "  1 | 2"' '@@ action copyTable:' '@@ clipboard'
has '@@ clipboard "x\t|\ty\n1\t|\t2\n"' "barflag 2"
run 'display "  x | y" _n "  1 | 2"' '@@ focus results text' '@@ selectlines results "  x | y" "  1 | 2"' \
    '@@ action copyTable:' '@@ clipboard'
has '@@ clipboard "x\t|\ty\n1\t|\t2\n"' "barflag kept in the preferences"

# Print...: the dialog, then the selected lines in the named PDF; the panes' values are kept.
run 'display "first" _n "second" _n "third"' '@@ focus results text' '@@ selectlines results "second" "third"' \
    '@@ action printDocument:' '@@ click modal doheaderButton' "@@ print $work/p.pdf" \
    '@@ focus results text' '@@ action printDocument:' '@@ dump modal' '@@ print cancel'
has '@@ shown print "Print" "" buttons="Print|Cancel"' "print dialog"
[ -f p.pdf ] || fail "no p.pdf"
text=$(pdftotext -layout p.pdf - 2>/dev/null)
grep -q second <<< "$text" && grep -q third <<< "$text" && ! grep -q first <<< "$text" || fail "selected lines: $text"
# The lines within the margins of an inch (the left one in whole columns, 5.4 points each at 9
# points); the header, footer and logo half an inch or more from the paper's edge.
read -r size l t r b <<< "$(pdf_margins p.pdf)"
[ "$size" = 612x792 ] && [ "$l" -ge 36 ] && [ "$t" -ge 36 ] && [ "$r" -ge 36 ] && [ "$b" -ge 36 ] ||
    fail "the printed page's edges: $size $l $t $r $b"
read -r size l t r b <<< "$(pdf_margins p.pdf '^(second|third)$')"
[ "$l" -ge 66 ] && [ "$t" -ge 72 ] || fail "the printed lines within the margins: $l $t"
! grep -q 'Page 1' <<< "$text" || fail "footer with the header off: $text"
grep -q '^@@ tabs: .*|Nexum Headers and Footers|Nexum Output Settings"' out.txt || fail "the dialog's panes"
grep -q '^@@ doheaderButton: hidden "Print header"' out.txt || fail "doheader kept off"

# A Viewer prints its page the same way.
printf 'hello viewer page\n' > v.log
run 'view v.log' '@@ focus viewer text' '@@ action printDocument:' "@@ print $work/v.pdf"
pdftotext -layout v.pdf - 2>/dev/null | grep -q 'hello viewer page' || fail "Viewer printed"

# Printing by translate: the Results window with header and footer; a log by pages.
run 'display "hello printed world"' 'translator set Results2pdf user "Ann Smith"' \
    'translate @Results r.pdf, translator(Results2pdf)'
text=$(pdftotext -layout r.pdf - 2>/dev/null)
grep -q 'hello printed world' <<< "$text" && grep -q 'User: Ann Smith' <<< "$text" && grep -q 'Page 1' <<< "$text" ||
    fail "Results2pdf: $text"
pdftoppm -r 36 -f 1 -l 1 -png r.pdf page 2>/dev/null
/usr/bin/python3 - page-1.png <<'PY' || fail "picture of the printed page"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
w, h = im.size
dark = sum(1 for p in im.getdata() if p < 100)
assert dark > 50, f"{dark} dark pixels"
corner = im.crop((w * 3 // 4, h * 7 // 8, w, h))
assert sum(1 for p in corner.getdata() if p < 128) > 5, "no logo in the bottom-right corner"
PY
seq 1 130 | sed 's/^/line /' > x.log
run 'translate x.log x.pdf, translator(log2pdf)'
pages=$(pdfinfo x.pdf 2>/dev/null | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 2 ] || fail "log2pdf pages: ${pages:-none}"

# The Translate panel: 79 at first, then the width chosen; an empty name keeps the panel up.
run '@@ action translateAction:' '@@ dump translate' '@@ set translate 4 my a.veml' '@@ set translate 5 a.log' \
    '@@ set translate 6 100' '@@ click translate OK' 'display "next"' '@@ action translateAction:' '@@ dump translate' \
    '@@ set translate 4 x.veml' '@@ click translate OK' '@@ click modal OK' '@@ click translate Cancel' 'display "end"'
mapfile -t widths < <(sed -n 's/^@@ 6: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${widths[*]}" = "79 100" ] || fail "line width field: ${widths[*]}"
grep -q '^\. translate "my a.veml" "a.log", linesize(100) translat' out.txt || fail "translate command"
has '@@ shown alert "Input and output file names must not be left blank!" "" buttons="OK"' "empty name"
[ "$(grep -c '^\. translate' out.txt)" = 1 ] || fail "Cancel entered a command"
finish
