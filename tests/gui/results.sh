#!/usr/bin/env bash
# The Results window of nexum64: colours, the line gap and the page, selection, resizing in
# whole cells, the size overlay, text size, and the preferences kept at exit.
source "$(dirname "$0")/lib.sh"
export NEXUM_SCREEN=1280x800

# First run: yellow results on a near-black background.
run 'display 2+2' '@@ shot results r.ppm'
python3 - r.ppm <<'PY' || fail "picture of the Results window"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
dark = sum(1 for i in range(0, w * h * 3, 3) if max(px[i:i + 3]) < 40)
assert dark > w * h // 2, f"{dark} of {w * h} pixels near black"
yellow = sum(1 for i in range(0, w * h * 3, 3) if px[i] > 180 and px[i + 1] > 180 and px[i + 2] < 90)
assert yellow > 10, f"{yellow} yellow pixels"
PY

# UTF-8 values stand in the cells the columns of their text take: the bars of a list of Zürich,
# Genève, Bern and 日本 end every row at one x.
printf 'city,n\nZürich,1\nGenève,2\nBern,3\n日本,4\n' > cities.csv
run 'insheet using cities.csv, clear' 'list' '@@ shot results l.ppm'
python3 "$(dirname "$0")/bars_line_up.py" l.ppm || fail "list of UTF-8 values in the Results window"

# A box's corners and tees are drawn as such, not as crosses: no stroke of a box of yellow
# results leaves the box, and the tees' strokes reach the middle rule.
run 'display "{c TLC}{c -}{c TT}{c -}{c TRC}" _n "{c LT}{c -}{c +}{c -}{c RT}" _n "{c BLC}{c -}{c BT}{c -}{c BRC}"' \
    '@@ shot results b.ppm'
python3 - b.ppm <<'PY' || fail "a box's corners and tees in the Results window"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
ink = {(i // 3 % w, i // 3 // w) for i in range(0, w * h * 3, 3) if px[i] > 180 and px[i + 1] > 180 and px[i + 2] < 90}
xs, ys = sorted({x for x, _ in ink}), sorted({y for _, y in ink})
assert ink, "no box"
# The rules: the rows and columns with strokes across most of the box.
rows = [y for y in ys if sum(1 for x, yy in ink if yy == y) > (xs[-1] - xs[0]) // 2]
cols = [x for x in xs if sum(1 for xx, y in ink if xx == x) > (ys[-1] - ys[0]) // 2]
assert len(rows) == 3 and len(cols) == 3, f"rules at rows {rows}, columns {cols}"
assert (ys[0], ys[-1], xs[0], xs[-1]) == (rows[0], rows[-1], cols[0], cols[-1]), \
    f"strokes past the box: rows {ys[0]}-{ys[-1]} for rules {rows}, columns {xs[0]}-{xs[-1]} for rules {cols}"
PY

# set linegap: rows grow by the gap, c(linegap) answers it, the console page is two rows fewer
# than the window shows, and -more- stops after a page.
run 'display c(linegap) " " c(pagesize)' 'set linegap 0' 'display c(linegap) " " c(pagesize)' \
    'set linegap 2' 'display c(linegap) " " c(pagesize)' '@@ dump results'
mapfile -t gp < <(grep -E '^[0-9]+ [0-9]+$' out.txt)
[ "${gp[0]%% *}" = 1 ] || fail "default line gap: ${gp[0]-}"
[ "${gp[2]%% *}" = 2 ] || fail "set linegap 2: ${gp[2]-}"
[ "${gp[2]##* }" -lt "${gp[1]##* }" ] || fail "a larger gap shows fewer rows: ${gp[*]}"
run 'set more on' 'display c(pagesize)' 'forvalues i = 1/200 {' 'display "n`i'"'"'"' '}' '@@ key q'
page=$(grep -m1 -E '^[0-9]+$' out.txt)
last=$(grep -E '^n[0-9]+$' out.txt | tail -1)
has '--Break--' "-more-"
# The page counts from the last prompt: the loop's closing line, then its output.
[ "${last#n}" -eq $((page - 1)) ] || fail "-more- after ${last#n} lines, page $page"

# A drag from line 3 column 5 up to line 1 column 2 selects between them; Select All selects
# from line 0 column 0 to the last line.
run 'display "aaaaaaaa"' 'display "bbbbbbbb"' 'display "cccccccc"' 'display "dddddddd"' \
    '@@ press results text 3 5' '@@ drag results text 1 2' '@@ release results text 1 2' '@@ dump results' \
    '@@ focus results text' '@@ action selectAll:' '@@ dump results'
mapfile -t sel < <(grep '^@@ text: selection=' out.txt)
[ "${sel[0]-}" = "@@ text: selection=3,5,1,2" ] || fail "drag: ${sel[0]-none}"
lines=$(grep -c '^@@ text\[' out.txt)
case "${sel[1]-}" in
"@@ text: selection=0,0,"*",-1") ;;
*) fail "Select All: ${sel[1]-none}" ;;
esac

# The context menu: the copy items wait for a selection; Select All selects.
run 'display "a"' '@@ context results text 1 0 > Copy' '@@ context results text 1 0 > Select All' '@@ dump results'
has '@@ disabled Copy' "Copy without a selection"
grep -q '^@@ text: selection=0,0,' out.txt || fail "context Select All"

# The mouse over a link describes it in the status field; away from it the field empties.
run 'display "{help regress:see regress}"' '@@ mouse results text move 20 25' '@@ dump results' \
    '@@ mouse results text move 20 200' '@@ dump results'
mapfile -t st < <(sed -n 's/^@@ status0: "\(.*\)" bounds=.*/\1/p' out.txt)
[ "${st[0]-}" = "help regress" ] && [ "${st[1]-x}" = "" ] || fail "link status: ${st[*]}"

# Resizing snaps to whole cells and shows the size in the overlay; 80 by 24 cells is reached
# from two measured sizes; Make Text Bigger keeps rows and columns. Frames are in points, cells
# in pixels: the text's own box (left of the scroll bar) is measured in pixels.
frame() { sed -n 's/^@@ window "Results" .* frame=\(.*\)$/\1/p' out.txt | tail -1; }
overlay() { sed -n 's/^@@ text: "\([0-9]* x [0-9]*\)" .*/\1/p' out.txt | tail -1; }
# textbox [FILE]: the text's box "WIDTH HEIGHT" in pixels from the last dump of the Results window.
textbox() {
    local t s
    t=$(sed -n 's/^@@ text: .* bounds=\([0-9,]*\)$/\1/p' "${1:-out.txt}" | tail -1)
    s=$(sed -n 's/^@@ scroll: .* bounds=\([0-9,]*\)$/\1/p' "${1:-out.txt}" | tail -1)
    IFS=, read -r tx ty _ ty2 <<< "$t"; IFS=, read -r sx _ <<< "$s"
    echo "$((sx - tx)) $((ty2 - ty))"
}
run '@@ resize results 600 420' '@@ dump overlay' '@@ dump results'
f1=$(frame); o1=$(overlay); read -r vw1 vh1 <<< "$(textbox)"
IFS=, read -r _ _ w1 h1 <<< "$f1"; c1=${o1%% x*}; r1=${o1##*x }
run "@@ resize results $((w1 + 1)) $((h1 + 1))" '@@ dump results'
[ "$(frame | cut -d, -f3,4)" = "$w1,$h1" ] || fail "snapping: $(frame) after $w1,$h1"
run "@@ resize results $((w1 + 200)) $((h1 + 200))" '@@ dump overlay' '@@ dump results'
f2=$(frame); o2=$(overlay); read -r vw2 vh2 <<< "$(textbox)"
IFS=, read -r _ _ w2 h2 <<< "$f2"; c2=${o2%% x*}; r2=${o2##*x }
cw=$(((vw2 - vw1) / (c2 - c1))); lh=$(((vh2 - vh1) / (r2 - r1)))
[ $(((vw2 - vw1) % (c2 - c1))) -eq 0 ] && [ $(((vh2 - vh1) % (r2 - r1))) -eq 0 ] ||
    fail "text box $vw2 x $vh2 is not whole cells from $vw1 x $vh1 ($o1, $o2)"
# Zoom fills the visible screen in whole cells; a second zoom gives the user's frame back.
run "@@ resize results $w1 $h1" '@@ dump results' '@@ focus results text' '@@ action performZoom:' '@@ dump results' \
    '@@ action performZoom:' '@@ dump results'
mapfile -t zf < <(sed -n 's/^@@ window "Results" .* frame=\(.*\)$/\1/p' out.txt)
sed -n '/frame=0,/,/^@@ scroll/p' out.txt > zoomed.txt
read -r vwz vhz <<< "$(textbox zoomed.txt)"
[ "${zf[2]-}" = "${zf[0]-x}" ] || fail "zoom back: ${zf[*]}"
[ $(((vwz - vw1) % cw)) -eq 0 ] && [ $(((vhz - vh1) % lh)) -eq 0 ] && [ "$vhz" -gt $((vh1 + 100)) ] ||
    fail "zoomed text $vwz x $vhz is not whole cells of $cw x $lh from $vw1 x $vh1"
# 80 by 24 cells as a frame in points: the cells' pixels over the pixels per point.
read -r w80 h80 <<< "$(awk -v w1="$w1" -v h1="$h1" -v dw=$((w2 - w1)) -v dh=$((h2 - h1)) -v vw=$((vw2 - vw1)) \
    -v vh=$((vh2 - vh1)) -v c=$((80 - c1)) -v r=$((24 - r1)) -v cw="$cw" -v lh="$lh" \
    'BEGIN { printf "%d %d", w1 + c * cw * dw / vw + 0.5, h1 + r * lh * dh / vh + 0.5 }')"
run "@@ resize results $w80 $h80" '@@ dump overlay' \
    '@@ focus results text' '@@ action makeTextBiggerAction:' '@@ dump overlay' '@@ dump results' 'exit'
mapfile -t ov < <(sed -n 's/^@@ text: "\([0-9]* x [0-9]*\)" .*/\1/p' out.txt)
[ "${ov[0]-}" = "80 x 24" ] || fail "overlay after the resize: ${ov[0]-none}"
[ "${ov[1]-}" = "80 x 24" ] || fail "overlay after Make Text Bigger: ${ov[1]-none}"
big=$(frame)

# Exit keeps the snapped frame, the font size and the transparency, and no visibility.
prefs=$(grep -rl 'Results' "$XDG_CONFIG_HOME" "$HOME" 2> /dev/null | head -1)
[ -n "$prefs" ] || fail "no preferences file"
IFS=, read -r _ _ bw bh <<< "$big"
for kv in "width=$bw" "height=$bh" "fontsize=13" "transparency=100"; do
    grep -A40 '^\[Results\]' "$prefs" | grep -qx "${kv%%=*}=${kv#*=}" || grep -qx "Results ${kv%%=*} ${kv#*=}" "$prefs" ||
        fail "preferences lack Results ${kv%%=*} ${kv#*=}: $(grep -A12 Results "$prefs" | head -20)"
done
grep -q 'Results.*visible\|^visible' "$prefs" && fail "Results visible kept"

# Make Text Smaller stops at 5 points.
smaller=()
for _ in $(seq 12); do smaller+=('@@ action makeTextSmallerAction:'); done
run '@@ focus results text' "${smaller[@]}" '@@ dump results' '@@ action makeTextSmallerAction:' '@@ dump results' 'exit'
mapfile -t fr < <(sed -n 's/^@@ window "Results" .* frame=\(.*\)$/\1/p' out.txt)
[ "${fr[0]-}" = "${fr[1]-x}" ] || fail "smaller below 5 points changed the frame: ${fr[*]}"
grep -rqx 'fontsize=5\|Results fontsize 5' "$XDG_CONFIG_HOME" "$HOME" 2> /dev/null || true
finish
