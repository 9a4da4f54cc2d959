#!/bin/bash
# nexum-carbon's Command and Results windows driven through stdin mode and the test driver:
# windows_test.sh NEXUM_CARBON [xvfb]
set -u
carbon=$(realpath "$1")
bars_line_up=$(realpath "$(dirname "$0")/../../tests/gui/bars_line_up.py")
xrun=$(realpath "$(dirname "$0")/../../tests/gui/xrun.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
  NEXUM_TEST_DRIVER=1 NEXUM_SCREEN=1280x1024 NEXUMTMP=$work
mkdir -p "$HOME"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() {
    printf '%s\n' "$@" > in.txt
    timeout 60 "$carbon" -q < in.txt > out.txt 2> err.txt
}
has() { grep -qxF -- "$1" out.txt || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -60; }; }
lacks() { ! grep -qxF -- "$1" out.txt || fail "$2: unexpected line '$1'"; }
# The Command window's text in the order of the dumps.
fields() { sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt; }

if [ "${2-}" = xvfb ]; then
    command -v Xvfb > /dev/null || { echo "Xvfb missing"; exit 1; }
    export QT_QPA_PLATFORM=xcb
    printf '%s\n' 'display "hello"' '@@ wait 300' '@@ dump results' '@@ shot results r.ppm' > in.txt
    timeout 120 bash "$xrun" "$carbon" -q < in.txt > out.txt 2> err.txt || fail "status $?: $(cat err.txt)"
    # The row of the line "hello" has text pixels; the status line is at the bottom.
    line=$(sed -n 's/^@@ text\[\([0-9]*\)\]: hello$/\1/p' out.txt | tail -1)
    top=$(sed -n 's/^@@ text: top=\([0-9]*\) .*/\1/p' out.txt | tail -1)
    [ -n "$line" ] && [ -n "$top" ] || fail "no line hello in the dump"
    status_top=$(sed -n 's/^@@ status: .* bounds=0,\([0-9]*\),.*/\1/p' out.txt | tail -1)
    # The text starts below the window's menu bar.
    area_top=$(sed -n 's/^@@ text: [a-z,]* *".*" bounds=0,\([0-9]*\),.*/\1/p' out.txt | head -1)
    python3 - r.ppm "$((line - top))" "${status_top:-0}" "${area_top:-0}" <<'PY' || fail "picture"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
row, status_top, area_top = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def pixel(x, y):
    i = (y * w + x) * 3
    return px[i:i + 3]
# Rows are 3 pixels below the text's top; find the band of the row from the window's metrics:
# at least some non-background pixels in the band where the row lies.
ground = pixel(1, area_top + 1)
def ink(y0, y1):
    return sum(1 for y in range(y0, y1) for x in range(3, min(w - 20, 200)) if pixel(x, y) != ground)
lh = None
for cand in range(8, 40):
    y = area_top + 3
    if ink(y + row * cand, y + (row + 1) * cand) > 20 and ink(y + (row + 1) * cand, y + (row + 2) * cand) == 0:
        lh = cand
        break
assert lh, "no text pixels in the row of hello"
assert status_top > h - 30, f"status line at {status_top} of {h}"
assert pixel(5, status_top + 5) != ground, "status line not drawn"
PY
    [ "$fails" -eq 0 ] && echo "all passed"
    exit $((fails > 0))
fi

# UTF-8 values stand in the cells the columns of their text take: the bars of a list of Zürich,
# Genève, Bern and 日本 end every row at one x.
printf 'city,n\nZürich,1\nGenève,2\nBern,3\n日本,4\n' > cities.csv
run 'insheet using cities.csv, clear' 'list' '@@ shot results l.ppm'
python3 "$bars_line_up" l.ppm || fail "list of UTF-8 values in the Results window"

# The Results store after a command; Select All then Copy puts every line with a carriage
# return; part of one line is copied exactly.
run 'display 2+2' '@@ dump results' '@@ focus results text' '@@ action sall' '@@ action copy' '@@ clipboard' \
    '@@ press results text 1 0' '@@ drag results text 1 0' '@@ release results text 1 0' \
    'display "abcdefgh"' '@@ clicktext results text abcdefgh' \
    '@@ dump results'
has '@@ text[0]: . display 2+2' "store"
has '@@ text[1]: 4' "store"
grep -q '^@@ clipboard "\. display 2+2\\n4\\n' out.txt || fail "Select All and Copy: $(grep '^@@ clipboard' out.txt)"
line=$(sed -n 's/^@@ text\[\([0-9]*\)\]: abcdefgh$/\1/p' out.txt | tail -1)
run 'display "abcdefgh"' '@@ dump results' > /dev/null
line=$(sed -n 's/^@@ text\[\([0-9]*\)\]: abcdefgh$/\1/p' out.txt | tail -1)
run 'display "abcdefgh"' '@@ focus results text' "@@ press results text $line 2" "@@ drag results text $line 4" \
    "@@ release results text $line 4" '@@ action copy' '@@ clipboard' '@@ action cTbl' '@@ validate copy'
has '@@ clipboard "cde"' "part of one line"
run 'display 1' '@@ focus results text' '@@ validate copy' '@@ action sall' '@@ validate copy'
has '@@ validate copy enabled=0 "Copy"' "Copy without a selection"
has '@@ validate copy enabled=1 "Copy"' "Copy after Select All"

# The title names the dataset in use.
run 'set obs 2' 'generate x = 1' 'save auto' 'clear' 'use auto.dta' '@@ dump results'
grep -qF "@@ window \"Results - $work/auto.dta\"" out.txt || fail "title: $(grep '^@@ window' out.txt)"

# Output of 200 lines: the last line in the bottom row and the thumb at its end.
run 'set more off' 'forvalues i = 1/200 {' 'display "row `i'"'"'"' '}' '@@ dump results'
top=$(sed -n 's/^@@ text: top=\([0-9]*\) rows=\([0-9]*\) .* last=\([0-9]*\)$/\1 \2 \3/p' out.txt | tail -1)
read -r t r l <<< "$top"
[ "$t" -eq $((l - r)) ] || fail "200 lines: top $t rows $r last $l"
sb=$(sed -n 's/^@@ vscroll: [a-z,]* *"\([0-9]*\)\/\([0-9]*\)".*/\1 \2/p' out.txt | tail -1)
read -r v m <<< "$sb"
[ "$v" = "$m" ] && [ "$m" -gt 0 ] || fail "thumb $v of $m"
# After the last row: an empty line and the prompt.
has '@@ text['$((l - 3))']: row 200' "the last output line"

# Return with an empty field types only a carriage return; two pasted lines run as two commands.
run '@@ key Return' '@@ setclipboard "display 7\ndisplay 8"' '@@ focus command text' '@@ action past' '@@ key Return' \
    'display 9'
has '7' "first pasted line"
has '8' "second pasted line"
[ "$(grep -c '^\. *$' out.txt)" -ge 1 ] || fail "empty Return: $(head -5 out.txt)"
# A last line end pasted with the lines is no empty command of its own.
run '@@ setclipboard "display 4\ndisplay 5\n"' '@@ focus command text' '@@ action past' '@@ key Return' 'display 6'
has '4' "the first of two pasted lines"
[ "$(grep -A2 -x '5' out.txt | sed -n 3p)" = ". display 6" ] || fail "an empty command after the paste: $(tr '\n' '|' < out.txt)"

# Three pasted lines in the window of one line all show, from the first: the window grows for
# them, and Return gives it its height back; the bounds kept are the user's throughout. Made
# taller by the user while grown, the window keeps that height after Return, and its bounds.
run '@@ dump command' '@@ setclipboard "display 1\ndisplay 22\ndisplay 333"' '@@ focus command text' '@@ action past' \
    '@@ dump command' '@@ key Return' '@@ dump command' \
    '@@ action past' '@@ resize command 821 90' '@@ dump command' '@@ key Return' '@@ dump command'
mapfile -t shown < <(sed -n 's/^@@ text lines: //p' out.txt)
mapfile -t tall < <(sed -n 's/^@@ window "Command" .* frame=[0-9]*,[0-9]*,[0-9]*,//p' out.txt)
mapfile -t kept < <(sed -n 's/^@@ window_info: kind=4 visible=1 bounds=\([0-9,]*\) .*/\1/p' out.txt)
[ "${shown[1]-}" = "3 shown 1-3" ] || fail "three pasted lines: ${shown[1]-none} shown"
[ "${tall[1]-0}" -gt "${tall[0]-0}" ] && [ "${tall[2]-}" = "${tall[0]-}" ] ||
    fail "heights before, with and after the paste: ${tall[*]-}"
has '333' "the third pasted line"
[ "$(printf '%s\n' "${kept[@]:0:3}" | sort -u | wc -l)" = 1 ] || fail "the bounds kept while grown: ${kept[*]-}"
[ "${tall[3]-}" = 90 ] && [ "${tall[4]-}" = 90 ] || fail "the user's height while grown, and after Return: ${tall[*]-}"
IFS=, read -r t _ b _ <<< "${kept[4]-0,0,0,0}"
[ $((b - t)) = 90 ] || fail "the bounds kept after the user's resize: ${kept[*]-}"

# Paste chosen in the Results window pastes into the Command window, Tabs as blanks.
run '@@ setclipboard "su\tprice"' '@@ focus results text' '@@ validate past' '@@ action past' '@@ dump command'
has '@@ validate past enabled=1 "Paste Text into Command Window"' "Paste's title"
[ "$(fields | tail -1)" = "su price" ] || fail "Paste from Results: '$(fields | tail -1)'"

# Keys typed in the Results window type into the Command window; the Review window reaches this
# Command window: a click puts the command there, a double click runs it again.
run '@@ focus results text' '@@ type abc' '@@ dump command' '@@ key Escape' \
    'display 1' '@@ select review list 1' '@@ dump command' '@@ dclick review list 1'
mapfile -t shown < <(fields)
[ "${shown[0]-x}" = "abc" ] || fail "typing in Results: '${shown[0]-}'"
[ "${shown[1]-x}" = "display 1" ] || fail "Review click: '${shown[1]-}'"
[ "$(grep -c '^\. display 1$' out.txt)" -eq 2 ] || fail "Review double click did not run the command"

# Recall: Page Up, again past the oldest, Page Down from the newest recall.
run 'display 5' '@@ key PageUp' '@@ dump command' '@@ key PageUp' '@@ dump command' '@@ key PageUp' \
    '@@ key PageDown' '@@ dump command'
mapfile -t shown < <(fields)
[ "${shown[0]-x}" = "display 5" ] || fail "Page Up recalled '${shown[0]-}'"
[ "${shown[1]-x}" = "" ] || fail "Page Up past the oldest command left '${shown[1]-}'"
[ "${shown[2]-x}" = "" ] || fail "Page Down from the newest recall left '${shown[2]-}'"

# Function keys, completion, Escape, and the Variables window's smart blanks.
run 'global F1 "display 3;"' '@@ key F1' '@@ type abc' '@@ key Shift+Left' '@@ key F5' '@@ dump command' \
    '@@ key Escape' '@@ dump command' \
    'set obs 1' 'generate price = 1' 'generate weight = 2' '@@ type su pri' '@@ key Tab' '@@ dump command' \
    '@@ key Shift+Left' '@@ key Tab' '@@ dump command' '@@ key Escape'
has '. display 3' "F1"
has '3' "F1"
mapfile -t shown < <(fields)
[ "${shown[0]-x}" = "ab" ] || fail "F5 undefined deletes the selection: '${shown[0]-}'"
[ "${shown[1]-x}" = "" ] || fail "Escape: '${shown[1]-}'"
[ "${shown[2]-x}" = "su price " ] || fail "Tab: '${shown[2]-}'"
[ "${shown[3]-x}" = "su price " ] || fail "Tab with a selection: '${shown[3]-}'"

# Typed keys while -more- waits go to the ring, not into the field.
run 'set more on' 'forvalues i = 1/80 {' 'display "m `i'"'"'"' '}' '@@ type q' '@@ dump command'
has '--Break--' "-more- answered by q"
[ "$(fields | tail -1)" = "" ] || fail "-more- key went into the field: '$(fields | tail -1)'"

# Command-click on a selected web address opens it; a text without a scheme opens nothing.
run '@@ set command text https://example.org/x' '@@ focus command text' '@@ key Ctrl+A' \
    '@@ mouse command text press 5 5 ctrl' '@@ mouse command text release 5 5 ctrl' \
    '@@ set command text example.org' '@@ key Ctrl+A' '@@ mouse command text press 5 5 ctrl'
has '@@ open "https://example.org/x"' "Command-click on a URL"
[ "$(grep -c '^@@ open ' out.txt)" -eq 1 ] || fail "a text without a scheme was opened"

# The windows cannot be closed; Bigger keeps rows and columns; the dump tells each record.
run '@@ close results' '@@ close command' '@@ dump results' '@@ focus results text' '@@ action siIP' '@@ dump results' \
    '@@ dump command'
grep -q '^@@ window "Results" visible=1' out.txt || fail "closed Results"
grep -q '^@@ window "Command" visible=1' out.txt || fail "closed Command"
mapfile -t sizes < <(sed -n 's/^@@ window_info: kind=0 visible=1 bounds=[0-9,]* font="Monaco" \([0-9]*\)$/\1/p' out.txt)
[ "${sizes[1]-0}" = $((${sizes[0]-0} + 1)) ] || fail "the record's font size before and after Bigger: ${sizes[*]-}"
grep -q '^@@ window_info: kind=4 visible=1 ' out.txt || fail "Command window's record"
mapfile -t rc < <(sed -n 's/^@@ text: top=[0-9]* \(rows=[0-9]* cols=[0-9]*\) .*/\1/p' out.txt)
[ "${rc[0]-x}" = "${rc[1]-y}" ] || fail "Bigger changed ${rc[0]-} to ${rc[1]-}"

# The Results scroll bar is active only while its window is in front; the Command window
# zooms to 80 default columns by 32 pixels and back.
run '@@ focus results text' '@@ dump results' '@@ focus command text' '@@ dump results' \
    '@@ move command 100 300' '@@ resize command 300 90' '@@ wait 50' '@@ dump command' \
    '@@ action zoom' '@@ wait 50' '@@ dump command' '@@ action zoom' '@@ wait 50' '@@ dump command'
mapfile -t bars < <(sed -n 's/^@@ vscroll: \([a-z,]*\) *".*/\1/p' out.txt)
[ "${bars[0]-x}" = "" ] || fail "scroll bar with Results in front: '${bars[0]-}'"
[ "${bars[1]-x}" = "disabled" ] || fail "scroll bar with Command in front: '${bars[1]-}'"
mapfile -t frames < <(sed -n 's/^@@ window "Command" .* frame=\(.*\)$/\1/p' out.txt)
IFS=, read -r _ _ zw zh <<< "${frames[1]-0,0,0,0}"
[[ "${frames[0]-x}" == *,300,90 ]] || fail "Command window before the zoom: ${frames[0]-}"
[ "$zh" = 32 ] && [ "$zw" -gt 400 ] || fail "zoomed Command window: ${frames[1]-}"
[ "${frames[2]-x}" = "${frames[0]-y}" ] || fail "zoom back: ${frames[*]-}"

# Ctrl+3 and Ctrl+4 select the Review and Variables windows, as their menu items do, also after
# Ctrl+2 brought the Results window forward.
run '@@ key Ctrl+3' '@@ dump review' '@@ key Ctrl+4' '@@ dump variables' '@@ key Ctrl+2' '@@ key Ctrl+3' '@@ dump review'
[ "$(grep -c '^@@ window "\(Review\|Variables\)" visible=1 key=1 ' out.txt)" -eq 3 ] ||
    fail "Ctrl+3, Ctrl+4 make their windows key: $(grep '^@@ window' out.txt | tr '\n' '|')"

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
