#!/usr/bin/env bash
# nexum-carbon's dialog windows through stdin mode and the test driver: layout, tabs, the button
# row, the simple controls, radio groups, edit fields, keys, placement and the required-field alert.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
cp "$here"/dialogs/*.dlg .
q="'"
# v NAME: a line that shows the value of member NAME of t_dlg in brackets.
v() { echo "display \"[\`.t_dlg.$1$q]\""; }
# order: the dumped controls of a page, in the order of the dump.
order() { sed -n "s/^@@ $1\.\([a-z0-9]*\):.*/\1/p" out.txt | tr '\n' ' '; }

# ---- the window, tabs and buttons -------------------------------------------------------------
run '_dialog show t3' '@@ dump dialog' \
    "display \"\`.t3_dlg.one.tabindex$q \`.t3_dlg.two.tabindex$q \`.t3_dlg.three.tabindex$q\""
grep -q '^@@ window "Three pages" visible=1 key=[01] frame=[0-9-]*,[0-9-]*,324,285$' out.txt ||
    fail "one window of 324 x 285 titled by the first page: $(grep '^@@ window' out.txt)"
# The dialogs' record keeps the document windows' default place: below the menu band a title bar
# of 22 points and a gap of 3, 370 points high (29, 4 and 493 pixels at the offscreen 96 dpi).
has '@@ window_info: kind=10 visible=1 bounds=55,107,548,692 font="Monaco" 9' "the dialog window's record"
has '@@ btn:ok: "OK" bounds=242,255,314,275' "OK"
has '@@ btn:cancel: "Cancel" bounds=163,255,235,275' "Cancel"
has '@@ btn:help: "" bounds=10,255,30,275' "Help"
has '@@ one: "" bounds=12,38,312,238' "the first page shown"
has '@@ two: hidden,disabled "" bounds=12,38,312,238' "the second page hidden and disabled"
has '@@ three: hidden,disabled "" bounds=12,38,312,238' "the third page hidden and disabled"
has '0 1 2' "tab indices"

# A dialog file for a later version says so once, typed or from a menu, and still gives 9: the
# dialog language of this build stops at 10.0 while the program is release 10.1, and both are said.
printf 'VERSION 10.1\nPOSITION . . 100 100\nDIALOG main\nBEGIN\nEND\n' > nv.dlg
run '_dialog show nv' 'display "rc=" _rc' 'window menu append item "nxUser" "NV" "DB nv"' '@@ menu User>NV'
newer='@@ shown alert "nv dialog needs a newer version of Nexum.\rThe file is marked VERSION 10.1, the version of the dialog language it is written in; Nexum 10.1, this program, reads dialog files marked up to VERSION 10.0." "" buttons="OK"'
[ "$(grep -cxF "$newer" out.txt)" -eq 2 ] || fail "the newer-version alert, typed and from a menu: $(grep '^@@ shown' out.txt)"
has 'r(9);' "a newer VERSION still gives 9"
lacks '@@ shown alert "Unable to invoke nv dialog\r(error 9)" "" buttons="OK"' "no second alert with the number alone"
# With nothing left to answer the alert (the end of standard input), its text is still told.
run '_dialog show nv'
grep -qxF "nv dialog needs a newer version of Nexum." err.txt &&
    grep -qxF "The file is marked VERSION 10.1, the version of the dialog language it is written in; Nexum 10.1, this program, reads dialog files marked up to VERSION 10.0." err.txt ||
    fail "the alert nobody could answer, on standard error: $(cat err.txt)"

# The icon buttons show the Help, Reset and Copy images (the blue ink of their pictures), not marks of
# their own.
run '_dialog show t3' '@@ shot dialog t3.png' '@@ close dialog' '_dialog show t' '@@ shot dialog t.png' '@@ close dialog'
for b in "t3 10,255,30,275" "t 10,205,30,225" "t 35,205,55,225"; do
    read -r pic bounds <<< "$b"
    /usr/bin/python3 - "$pic.png" "$bounds" <<'PY' || fail "no image on the icon button at $bounds of $pic"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
x0, y0, x1, y1 = (int(v) for v in sys.argv[2].split(","))
blue = sum(1 for x in range(x0, x1) for y in range(y0, y1) if im.getpixel((x, y))[2] - im.getpixel((x, y))[0] > 30)
sys.exit(0 if blue > 15 else 1)
PY
done

run '_dialog show t' '@@ dump dialog' "$(v main.tabindex)" "$(v _dlg_thwnd)"
has '@@ main: "" bounds=0,0,300,200' "one page at the corner"
has '@@ btn:reset: "" bounds=10,205,30,225' "Reset takes the first icon slot"
has '@@ btn:copy: "" bounds=35,205,55,225' "Copy after it"
has '@@ btn:submit: "Submit" bounds=60,205,132,225' "Submit third from the right"
lacks '@@ tabs: "" bounds=10,10,314,240' "no tab control"
[ "$(grep -c '^\[\]$' out.txt)" -eq 2 ] || fail "no tabindex and no _dlg_thwnd: $(grep '^\[' out.txt)"

# ---- the simple kinds -----------------------------------------------------------------------------
[ "$(order main)" = "ed bt tx tl r1 r2 r3 s1 s2 lg lg2 mx pw pa sm ck cg g2 f1 g1 gn " ] &&
    fail "ck is made before the boxes" || true
[ "$(order main)" = "ed ck bt tx tl r1 r2 r3 s1 s2 lg lg2 mx pw pa sm cg g2 f1 g1 gn " ] ||
    fail "boxes last, check-box group boxes first, smallest first: $(order main)"
has '@@ main.ck: "Check" bounds=10,13,110,27' "a check box"
has '@@ main.cg: "Grp" bounds=10,28,110,47' "a check-box group box with its title"
has '@@ main.bt: "Push" bounds=10,91,90,110' "a button of the default size"
has '@@ main.tx: "Right" bounds=76,124,110,138' "right-aligned text ends at x + w"
# A text narrower than its label grows to the right to show it whole (30 wide in the file).
read -r tlx tlr <<< "$(sed -n 's/^@@ main.tl: "A rather long label" bounds=\([0-9]*\),144,\([0-9]*\),.*/\1 \2/p' out.txt | head -1)"
[ "${tlx:-0}" -eq 10 ] && [ "${tlr:-0}" -gt 100 ] || fail "a text narrower than its label grows to it: $(grep '^@@ main.tl:' out.txt | head -1)"
gn=$(sed -n 's/^@@ main.gn: "" bounds=120,\([0-9]*\),190,\([0-9]*\)$/\1 \2/p' out.txt)
read -r top bottom <<< "$gn"
{ [ -n "$gn" ] && [ $((top - 10)) -gt 0 ] && [ $((bottom - top)) -eq $((100 - 3 - (top - 10))) ]; } ||
    fail "an untitled group box starts a title line lower: $gn"

run '_dialog create t' '.t_dlg.main.ck.disabled = 1' '.t_dlg.main.bt.disabled = 3' '_dialog run t_dlg' \
    '@@ dump dialog' "$(v main.bt.disabled)" \
    '.t_dlg.main.tx.setposition 20 20 300 .' '.t_dlg.main.ck.hide' '.t_dlg.main.ck.setposition 5 5' '@@ dump dialog'
has '@@ main.ck: disabled "Check" bounds=10,13,110,27' "disabled 1 comes up disabled"
has '@@ main.bt: "Push" bounds=10,91,90,110' "disabled 3 comes up enabled"
has '[0]' "and reads 0"
has '@@ main.tx: "Right" bounds=286,24,320,44' "setposition of right-aligned text"
has '@@ main.ck: hidden,disabled "Check" bounds=5,8,105,22' "a hidden control moved stays hidden"

# ---- radio groups ------------------------------------------------------------------------------------
run '_dialog show t' "$(v main.lg.value)" '@@ click dialog main.r3' "$(v main.lg.value)" "$(v main.r3.value)" \
    '@@ click dialog main.r3' "$(v main.lg.value)" "$(v main.s2.value)" '@@ dump dialog'
has '[kAbc]' "the first radio on, then the others off, when the group closes"
[ "$(grep -c '^\[kAbcaC\]$' out.txt)" -eq 2 ] || fail "a click: off, then on; again: nothing"
[ "$(grep -c '^\[1\]$' out.txt)" -eq 2 ] || fail "r3 on, and s2 on in the second group"
grep -q '^@@ main.s2: checked "S2" bounds=250,153,' out.txt || fail "the second group's own selection: $(grep '^@@ main.s2:' out.txt)"
run '_dialog show b' '@@ click dialog btn:ok' '_dialog show m' '@@ dump dialog:m' 'display "[`.m_dlg.main.lg.value'"'"']"'
has '@@ main.r2: checked "R2" bounds=10,33,70,47' "default(1) on the middle radio, after a group without last"
has '[B]' "its onclickon ran"

# ---- edit fields -------------------------------------------------------------------------------------
run '_dialog show t' '@@ focus dialog main.ed' '@@ type 12' '@@ type a' '@@ type -3' '@@ type 1.5' "$(v main.ed.value)" \
    '.t_dlg.main.ed.setvalue "1a"' "$(v main.ed.value)" '@@ focus dialog main.ed' '@@ key Home' '@@ key End' \
    '@@ focus dialog main.mx' '@@ type abcde' '@@ type f' '@@ key Delete' "$(v main.mx.value)" \
    '@@ focus dialog main.pw' '@@ type abc' '@@ key Delete' "$(v main.pw.value)" \
    '@@ focus dialog main.lg' '@@ type bc' '@@ key Home' '@@ type a' '@@ key End' '@@ type d' "$(v main.lg.value)" \
    "$(v main.lg2.value)" \
    '.t_dlg.main.sm.smartinsert price' "$(v main.sm.value)" '.t_dlg.main.sm.setvalue ""' \
    '@@ focus dialog main.sm' '@@ type mpg' '.t_dlg.main.sm.smartinsert price' "$(v main.sm.value)" \
    '@@ focus dialog main.pa' '@@ type xy' '@@ key Home' '.t_dlg.main.pa.append z' "$(v main.pa.value)" '@@ dump dialog'
has '[12-31.5]' "numonly takes 12, -3 and 1.5 key by key"
[ "$(grep -c '^\[12-31.5\]$' out.txt)" -eq 2 ] || fail "setvalue of 1a changes nothing"
has '[abcd]' "max(5): a sixth character refused, Backspace deletes"
has '[abc]' "a full password field keeps its text at Backspace"
[ "$(grep -c '^@@ beep$' out.txt)" -eq 3 ] || fail "beeps at a letter, a sixth character and Backspace: $(grep -c beep out.txt)"
has '[akAbcbcd]' "Home and End move the caret"
has '[ooooooooo]' "onchange at each key and twice at setvalue, not at Home and End"
has '[price]' "smartinsert into an empty field"
has '[mpg price]' "smartinsert after the caret's word"
has '[xyz]' "append to a password field"

# ---- keys and buttons -------------------------------------------------------------------------------
run '_dialog show t' '@@ focus dialog main.lg' '@@ key Shift+Return' '@@ dump dialog' \
    '@@ click dialog btn:copy' '@@ focus dialog main.lg' '@@ key Escape' 'display 7' \
    '_dialog show t' '@@ focus dialog main.lg' '@@ key Return' '@@ dump dialog'
[ "$(grep -c '^\. display 42$' out.txt)" -eq 2 ] || fail "Submit, then OK: $(grep -c 'display 42' out.txt)"
has '@@ btn:ok: "OK" bounds=218,205,290,225' "Submit leaves the window"
has '@@ clipboard set text' "Copy"
has '@@ error no such window' "Escape and Return close it"
run '_dialog show t3' '@@ focus dialog one.b' '@@ click dialog tab:2' '@@ click dialog tab:1' '@@ dump dialog' \
    '.t3_dlg.two.settabtitle "Zwei"' '.t3_dlg.three.setactive' '@@ dump dialog' '@@ focus dialog three.k' '@@ key Shift+Return' \

has '@@ one.b: focus "" bounds=25,82,119,95' "the focus comes back to page One"
has '@@ tab:2: "Zwei" bounds=55,10,103,30' "settabtitle"
has '@@ three: "" bounds=12,38,312,238' "setactive shows the page"
has '. display 42' "Shift-Return without Submit is Return"

# ---- placement ---------------------------------------------------------------------------------------------
run '_dialog show t' "$(v _dlg_POSITION.xloc)" '_dialog show t3' 'display "[`.t3_dlg._dlg_POSITION.xloc'"'"']"' \
    '@@ click dialog:t3 btn:cancel' '@@ click dialog:t btn:cancel' '_dialog show t3' '@@ dump dialog' \
    '@@ click dialog btn:cancel' 'exit'
has '[107]' "a shown dialog's position is its content's corner"
has '[137]' "a second dialog tiles 30 across"
grep -q '^@@ window "Three pages" visible=1 key=[01] frame=137,85,324,285$' out.txt ||
    fail "reopened at its place: $(grep '^@@ window' out.txt)"
# Kept in points (three quarters of the pixels at 96 dpi); the next run shows them in the same pixels.
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
grep -qx 'Graph_Toolbar left 103' "$prefs" && grep -qx 'Graph_Toolbar top 64' "$prefs" ||
    fail "the dialog position kept: $(grep Graph_Toolbar "$prefs")"
run '_dialog show t3' '@@ dump dialog' '@@ click dialog btn:cancel'
grep -q '^@@ window "Three pages" visible=1 key=[01] frame=137,85,324,285$' out.txt ||
    fail "the next run's dialog at the kept place: $(grep '^@@ window' out.txt)"

# A user's move snaps once the window rests: 5 pixels short of the screen's right edge, it ends flush
# with it; the dialog's position follows.
NEXUM_SCREEN=1280x1024 run '_dialog show t' '@@ dump dialog' '@@ move dialog 975 300' '@@ wait 500' '@@ dump dialog' \
    "$(v _dlg_POSITION.xloc)" '@@ click dialog btn:cancel'
mapfile -t frames < <(sed -n 's/^@@ window "[^"]*" visible=1 key=[01] frame=\([0-9-]*\),[0-9-]*,\([0-9]*\),.*/\1 \2/p' out.txt)
read -r _ width <<< "${frames[0]:-0 0}"
[ "${#frames[@]}" -eq 2 ] && [ "$width" -eq 300 ] && [ "${frames[1]}" = "980 300" ] ||
    fail "snapped to the screen's edge: ${frames[*]}"
has '[980]' "the snapped position kept"

# ---- the required-field alert --------------------------------------------------------------------------
run '_dialog show r1' '@@ focus dialog main.ed' '@@ click dialog btn:ok' '@@ click modal "OK"' \
    '@@ click dialog btn:cancel' '_dialog show r' '@@ focus dialog main.a' '@@ click dialog btn:ok' '@@ click modal "OK"' \
    '@@ click dialog btn:cancel' 'display 7'
has '@@ shown alert "\n\"Variables\" must be filled in." "" buttons="OK"' "the one-page alert"
has '@@ shown alert "On the \"Options\" tab,\n\"Variables\" must be filled in." "" buttons="OK"' "the tab named"
lacks '. display 42' "nothing runs"

# ---- the Help key ---------------------------------------------------------------------------------------
# Inside a dialog, from an edit field or a check box, it opens a new Viewer as the Command window does.
printf '{veml}\n{title:Viewer}\n' > viewer.nxhlp
export S_ADO="BASE;."
run '_dialog show t' '@@ focus dialog main.ed' '@@ key Help' '@@ focus dialog main.ck' \
    '@@ key Help' '@@ dump viewer:#1' '@@ dump viewer:#2' '@@ dump dialog' 'exit'
[ "$(sed -n 's/^@@ window "\(Viewer.*\)" visible=.*/\1/p' out.txt | paste -sd'|')" = "Viewer (#1) [help viewer]|Viewer (#2) [help viewer]" ] ||
    fail "Help key in a dialog: $(grep '^@@ window' out.txt | paste -sd'|')"
grep -q '^@@ window "T" visible=1' out.txt || fail "the dialog stays"
unset S_ADO
# ---- ended at once -------------------------------------------------------------------------------------
# OK, Cancel or the close box before any event pass: the window is found, no alert shows, and the
# dialog is gone with its command (OK) or without (Cancel, close).
for end in 'click dialog btn:ok' 'click dialog btn:cancel' 'close dialog'; do
    run '_dialog show t' "@@ $end" 'display "end"' '@@ dump dialog'
    has 'end' "$end: the next line"
    grep -q '^@@ shown alert' out.txt && fail "$end: an alert: $(grep '^@@ shown alert' out.txt)"
    grep -q '^@@ window "T" visible=1' out.txt && fail "$end: the dialog stays"
done

finish
