#!/usr/bin/env bash
# Dialog windows of nexum64 through the driver: showing, typing into each kind of field, clicks,
# lists and combos, file and colour panels, Return and Shift-Return, the expression builder, the
# Variables window as the target of clicked names, position memory, closing, and a picture; the
# labels' widths and a spinner's Tab stop in nexum-carbon too (its path the third argument).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
cp "$here"/dialogs/*.dlg .
q="'"
# win TITLE FRAME WHAT: the window line of a dump (whether it is key yet depends on the platform).
win() { grep -qx "@@ window \"$1\" visible=1 key=[01] frame=$2" out.txt || fail "$3: $(grep '^@@ window' out.txt)"; }
# v NAME: a line that shows the value of control NAME of t in brackets.
v() { echo "display \"[\`.t_dlg.main.$1.value$q]\""; }

# ---- opening, typing and changes --------------------------------------------------------------
run '_dialog show t' '@@ dump dialog' \
    '@@ focus dialog main.ed' '@@ key End' '@@ type x' "$(v ed)" \
    '@@ focus dialog main.num' '@@ type 1a' "$(v num)" '@@ key Delete' '@@ type -.5' "$(v num)" \
    '@@ focus dialog main.pw' '@@ type ab' "$(v pw)" '@@ type cdef' "$(v pw)" \
    '@@ focus dialog main.sp' '@@ key Ctrl+A' '@@ type 15' '@@ key Tab' "$(v sp)" '@@ dump dialog' \
    '@@ focus dialog main.sp' '@@ key Ctrl+A' '@@ type 3' '@@ type x' "$(v sp)" \
    '@@ key Ctrl+A' '@@ key Delete' '@@ key Tab' "$(v sp)"
win T 140,240,520,355 "the window of t, the first dialog, centred on the 800 x 800 screen"
lacks '@@ shown window "T" "" buttons="OK|Submit|Cancel"' "a dialog that is not modal is not announced"
has '@@ main.ed: "abcde" bounds=10,11,110,31' "ed's default within max(5)"
has '@@ main.r2: checked "" bounds=10,133,110,147' "r2 on"
has '@@ main.lb[1]: selected Red' "lb's first row selected"
has '@@ main.cb: "one" bounds=120,81,220,103' "cb shows one"
has '@@ main.sp: "1" bounds=120,110,162,129' "sp starts at its minimum"
has '@@ btn:reset: "" bounds=10,323,32,345' "Reset takes the first icon slot when there is no Help"
[ "$(grep -c '^\[abcde\]$' out.txt)" -eq 1 ] || fail "typing past max: $(grep '^\[' out.txt | head -3)"
has '[1]' "numonly refuses 1a"
has '[-.5]' "numonly keeps -.5"
has '[ab]' "password text at each key"
has '[abcdef]' "max does not apply to a password field"
has '@@ main.sp: "10" bounds=120,110,162,129' "a spinner clamps to its maximum"
[ "$(sed -n '/^\. display "\[`.t_dlg.main.sp/{n;p}' out.txt | tr '\n' ' ')" = "[10] [3] [1] " ] ||
    fail "spinner values: $(sed -n '/^\. display "\[`.t_dlg.main.sp/{n;p}' out.txt | tr '\n' ' ')"

# A number typed into a spinner is taken as typed: the field keeps each key while the text is on its
# way to a number in range ("9" of "90" under a minimum of 10), and the command has the number.
run '_dialog show sp' '@@ focus dialog main.lev' '@@ key Ctrl+A' '@@ key Delete' '@@ dump dialog' '@@ type 9' \
    '@@ dump dialog' '@@ type 0' '@@ dump dialog' '@@ click dialog btn:submit' \
    '@@ focus dialog main.lev' '@@ key Ctrl+A' '@@ type 5' '@@ key Tab' '@@ dump dialog' '@@ click dialog btn:ok'
[ "$(sed -n 's/^@@ main.lev: [a-z,]* *"\([0-9]*\)" .*/\1/p' out.txt | tr '\n' ' ')" = " 9 90 10 " ] ||
    fail "the spinner's field as typed: $(grep '^@@ main.lev' out.txt | tr '\n' '|')"
has '. display "level(90)"' "a typed 90 goes into the command"
has '. display "level(10)"' "a number below the minimum is clamped on leaving the field"
# A dialog file for a later version says so.
printf 'VERSION 10.2\nPOSITION . . 100 100\nDIALOG main\nBEGIN\nEND\n' > nv.dlg
run '_dialog show nv'
has '@@ shown alert "nv dialog needs a newer version of Nexum." "The file is marked VERSION 10.2, the version of the dialog language it is written in; Nexum 10.1, this program, reads dialog files marked up to VERSION 10.1." buttons="OK"' "newer VERSION: its heading above its text"
has 'r(9);' "a newer VERSION still gives 9"

# Tab reaches the help and reset icons, which then show a focus ring.
run '_dialog show sp' '@@ focus dialog main.lev' '@@ shot dialog none.png' '@@ focus dialog btn:help' '@@ shot dialog help.png' \
    '@@ focus dialog btn:reset' '@@ shot dialog reset.png' '@@ dump dialog' '@@ click dialog btn:cancel'
for b in help reset; do
    bounds=$(sed -n "s/^@@ btn:$b: .*bounds=\([0-9,]*\).*/\1/p" out.txt)
    /usr/bin/python3 - "$bounds" "$b.png" <<'PY' || fail "no focus ring on the $b icon ($bounds)"
import sys
from PIL import Image
x0, y0, x1, y1 = (int(v) for v in sys.argv[1].split(","))
def ring(name):
    im = Image.open(name).convert("RGB")
    # Pixels of the ring's blue along the button's edge (the icon itself is inside).
    blue = lambda p: p[2] > 150 and p[2] - p[0] > 80
    return sum(1 for x in range(x0, x1) for y in (y0 + 1, y0 + 2, y1 - 2, y1 - 3) if blue(im.getpixel((x, y))))
sys.exit(0 if ring(sys.argv[2]) > 10 and ring("none.png") == 0 else 1)
PY
done

# Labels grow to their text: a left-aligned one to the right, a right-aligned one to the left.
run '_dialog show sp' '@@ dump dialog' '@@ click dialog btn:cancel'
for c in tl tr ck; do
    read -r x w <<< "$(sed -n "s/^@@ main.$c: .*bounds=\([0-9-]*\),[0-9]*,\([0-9-]*\),.*/\1 \2/p" out.txt)"
    case $c in
    tl|ck) [ "${x:-0}" -eq 10 ] && [ $((${w:-0} - 10)) -gt 90 ] || fail "$c grows to the right: x=$x right=$w" ;;
    tr) [ "${x:-0}" -lt 120 ] && [ "${w:-0}" -eq 210 ] || fail "tr grows to the left: x=$x right=$w" ;;
    esac
done

# Both programs: a label 100 wide before a spinner at 150 shows its whole text in the room it has
# (not cut with room to spare), a right-aligned one grows to the left, a check box's title whole;
# the spinner is one Tab stop.
carbon=$(readlink -f "${3:-}")
for prog in "$nx64" "$carbon"; do
    [ -x "$prog" ] || { fail "no nexum-carbon to run"; continue; }
    kept=$nx64 nx64=$prog
    run '_dialog show cl' '@@ dump dialog' '@@ focus dialog main.a' '@@ key Tab' '@@ key Tab' '@@ dump dialog' \
        '@@ click dialog btn:cancel'
    nx64=$kept
    who=$(basename "$prog")
    read -r x r <<< "$(sed -n 's/^@@ main.tx: "Confidence level:" bounds=\([0-9-]*\),[0-9]*,\([0-9-]*\),.*/\1 \2/p' out.txt | head -1)"
    [ "${x:-0}" -eq 10 ] && [ "${r:-999}" -le 150 ] || fail "$who: the label before the spinner: $(grep '^@@ main.tx:' out.txt | head -1)"
    read -r x r <<< "$(sed -n 's/^@@ main.tr: "Dependent variable:" bounds=\([0-9-]*\),[0-9]*,\([0-9-]*\),.*/\1 \2/p' out.txt | head -1)"
    [ "${x:-999}" -lt 150 ] && [ "${r:-0}" -eq 210 ] || fail "$who: a right-aligned label grows to the left: $(grep '^@@ main.tr:' out.txt | head -1)"
    read -r x r <<< "$(sed -n 's/^@@ main.ck: "Robust" bounds=\([0-9-]*\),[0-9]*,\([0-9-]*\),.*/\1 \2/p' out.txt | head -1)"
    [ "${x:-0}" -eq 10 ] && [ $((${r:-0} - 10)) -gt 40 ] || fail "$who: a check box grows to its title: $(grep '^@@ main.ck:' out.txt | head -1)"
    grep -q '^@@ main.b: focus ' out.txt || fail "$who: two Tabs from the field before the spinner: $(grep focus out.txt | tr '\n' '|')"
    # A label the next control leaves too little room: a little short, its letters set closer; far
    # short, cut with "…" at that control and its whole text the tooltip; set anew, refitted.
    kept=$nx64 nx64=$prog
    run '_dialog show lab' '@@ dump dialog' '@@ tip dialog main.tv' '@@ tip dialog main.tr' '@@ tip dialog main.ts' \
        '.lab_dlg.main.tv.setlabel "Variable:"' '@@ dump dialog' '@@ tip dialog main.tv' '@@ click dialog btn:cancel'
    nx64=$kept
    /usr/bin/python3 - out.txt "$who" <<'PY' || fail "$who: the labels' room: $(grep -E '^@@ (main.t|tip)' out.txt | tr '\n' '|')"
import re, sys
out, who = open(sys.argv[1]).read(), sys.argv[2]
dumps = out.split('@@ window "Labels"')[1:]
def label(d, n):
    m = re.search(r'^@@ main\.%s: "(.*)" bounds=(-?\d+),\d+,(-?\d+),' % n, d, re.M)
    return m.group(1), int(m.group(2)), int(m.group(3))
tips = re.findall(r'^@@ tip main\.(\w+) "(.*)"$', out, re.M)
# Cocoa's field of variables starts at the file's x (120); the older build's a few pixels in.
t, x, r = label(dumps[0], "tm")
assert (t, x) == ("Marker colour:", 10) and r <= 110, (t, x, r)
t, x, r = label(dumps[0], "tv")
assert t.startswith("Variable of") and t.endswith("\u2026") and x == 10 and r <= 123, (t, x, r)
# A right-aligned label grows to the left up to the field there (whole in the older build's font).
t, x, r = label(dumps[0], "tr")
cut = t.endswith("\u2026")
assert (cut or t == "Dependent variable:") and x >= 90 and r == 210, (t, x, r)
assert label(dumps[0], "ts")[0] == "Short"
assert tips[:3] == [("tv", "Variable of interest:"), ("tr", "Dependent variable:" if cut else ""), ("ts", "")], tips
assert label(dumps[1], "tv")[0] == "Variable:" and tips[3] == ("tv", ""), (label(dumps[1], "tv"), tips)
PY
done

# ---- the example of the help page on writing dialogs, in both programs -------------------------------
/usr/bin/python3 "$here/helpexample.py" --dialog "$here/../../system/ado/base/d/dialog_programming.nxhlp" > mysum.dlg
for prog in "$nx64" "$carbon"; do
    [ -x "$prog" ] || continue
    kept=$nx64 nx64=$prog
    run 'set obs 3' 'gen price = _n' 'gen mpg = 10 * _n' '_dialog show mysum' '@@ focus dialog main.vars' '@@ type price mpg' \
        '@@ click dialog main.ck_det' '@@ focus dialog main.sp_sep' '@@ key Ctrl+A' '@@ type 2' '@@ key Tab' \
        '@@ click dialog btn:submit' '@@ click dialog main.ck_mean' '@@ click dialog btn:submit' '@@ key Return' \
        '@@ click dialog main.ck_det' '@@ click dialog main.ck_if' '@@ click dialog btn:submit' '@@ key Return' \
        '@@ focus dialog main.ed_if' '@@ type mpg > 10' '@@ click dialog btn:ok' 'display "done"'
    nx64=$kept
    who=$(basename "$prog")
    ran=$(grep '^\. summarize' out.txt | tr '\n' '|')
    [ "$ran" = ". summarize price mpg, detail separator(2)|. summarize price mpg if mpg > 10, meanonly|" ] ||
        fail "$who: the help page's dialog ran: $ran"
    grep -q '^@@ shown alert "Percentiles and only the mean cannot go together."' out.txt ||
        fail "$who: the help page's dialog: no stop box"
    grep -q '^@@ shown alert .*\\"the condition\\" must be filled in' out.txt ||
        fail "$who: the help page's dialog: no required condition: $(grep '^@@ shown alert' out.txt)"
done

# ---- a dialog of two tabs, in both programs ----------------------------------------------------
# Every label stands above the field it names (the page's coordinates for labels and fields
# alike); a list of several choices reopened shows the choices it still sends.
for prog in "$nx64" "$carbon"; do
    [ -x "$prog" ] || continue
    kept=$nx64 nx64=$prog
    run '_dialog show tabs' '@@ dump dialog' '@@ select dialog main.lm 1,3' '@@ click dialog btn:ok' \
        '_dialog show tabs' '@@ dump dialog' 'display "[`.tabs_dlg.main.lm.value'"'"']"' '@@ click dialog btn:ok'
    nx64=$kept
    who=$(basename "$prog")
    /usr/bin/python3 - out.txt "$who" <<'PY' || fail "$who: the two-tab dialog: $(grep -E '^@@ main\.' out.txt | head -12 | tr '\n' '|')"
import re, sys
out, who = open(sys.argv[1]).read(), sys.argv[2]
def box(n):
    m = re.search(r'^@@ main\.%s: .*bounds=(-?\d+),(-?\d+),(-?\d+),(-?\d+)' % re.escape(n), out, re.M)
    assert m, n
    return tuple(int(v) for v in m.groups())
for label, field in (("tx", "v"), ("tg", "lm")):
    l, f = box(label), box(field)
    assert l[1] < f[1] and l[3] <= f[1] + 3 and f[1] - l[3] < 12 and abs(l[0] - f[0]) < 8, (label, l, field, f)
# The label beside the check box stands clear of the spinner after it.
assert box("tb")[2] <= box("sp")[0] + 1, (box("tb"), box("sp"))
PY
    [ "$(grep -c '^@@ main.lm\[[13]\]: selected' out.txt)" -ge 2 ] ||
        fail "$who: the reopened list shows its kept choices: $(grep '^@@ main.lm\[' out.txt | tr '\n' '|')"
    grep -qx '\[a c\]' out.txt || fail "$who: the list's value: $(grep '^\[' out.txt)"
    # An emptied field under /quoted still gives its option, as the help says.
    grep -qxF '. macro list _ti, title("")' out.txt || fail "$who: optionarg /quoted: $(grep '^\. macro' out.txt)"
done

# ---- clicks, lists and combos ------------------------------------------------------------------
run '_dialog show t' '@@ click dialog main.r3' "$(v lg2)" "$(v r2)" "$(v r3)" '@@ click dialog main.r3' "$(v lg2)" \
    '@@ click dialog main.ck' "$(v ck)" "$(v lg1)" \
    '@@ select dialog main.lb 2' "$(v lb)" '@@ select dialog main.lm 1,3' "$(v lm)" \
    '@@ focus dialog main.ce' '@@ type one' "$(v ce)" '@@ key Ctrl+A' '@@ type three' "$(v ce)" \
    '@@ focus dialog main.ca' '@@ type ab' '@@ key Home' '@@ set dialog main.ca two' "$(v ca)"
[ "$(grep -c '^\[acBbC\]$' out.txt)" -eq 2 ] || fail "r3 clicked once, then again: $(grep '^\[ac' out.txt)"
has '[0]' "r2 off"
has '[1]' "r3 on"
has '[Kk]' "clicking ck runs its onclickoff"
has '[g]' "lb's second row gives its value"
has '[r Blue]' "two rows of a multiple-selection list"
has '[three]' "a text that is no label is kept"
has '[two ab]' "a choice in append mode goes in at the caret, with blanks"

# ---- panels ----------------------------------------------------------------------------------------
mkdir -p a.b
run '_dialog show t' '@@ click dialog main.br' "@@ choose results" "$(v br)" \
    '@@ click dialog main.br' "@@ choose a.b/results" "$(v br)" \
    '@@ click dialog main.bo' "@@ choose $work/x1 $work/y2" 'display `"`.t_dlg.main.bo.value'"'"'"'"'"'"' \
    '@@ click dialog main.bo' '@@ choose cancel' 'display `"`.t_dlg.main.bo.value'"'"'"'"'"'"' \
    '@@ click dialog main.co2' '@@ color 0 128 255' "$(v co2)" '@@ click dialog main.co2' '@@ close dialog' 'display 7'
has '@@ shown panel "Save" "" buttons="Save|Cancel"' "the save panel"
has "[results.txt]" "the default extension added"
has "[a.b/results]" "a period in the path: no extension"
[ "$(grep -cxF "\"$work/x1\" \"$work/y2\"" out.txt)" -eq 2 ] || fail "two files, then cancel: $(grep x1 out.txt)"
has '[0 128 255]' "the colour chosen"
[ "$(sed -n '/^@@ shown panel "Colors"/{n;p}' out.txt | tr '\n' ' ')" = '@@ answered "OK" @@ answered "Cancel" ' ] ||
    fail "closing the dialog closes its colour panel: $(grep -A1 Colors out.txt)"

# ---- Return and Shift-Return -------------------------------------------------------------------------
run '_dialog show t' '@@ focus dialog main.ed' '@@ key Shift+Return' '@@ dump dialog' \
    '@@ focus dialog main.lb' '@@ key Shift+Return' \
    '@@ focus dialog main.pw' '@@ key Return' '@@ dump dialog'
[ "$(grep -c '^\. display 42$' out.txt)" -eq 3 ] || fail "Submit twice and OK: $(grep -c 'display 42' out.txt)"
[ "$(grep -c '^42$' out.txt)" -eq 3 ] || fail "the command ran"
win T 140,240,520,355 "Submit leaves the dialog open"
has '@@ error no such window' "OK closes it"

# ---- the expression builder ----------------------------------------------------------------------------
run '_dialog show t' '@@ click dialog main.ex' '@@ select builder categories 1' '@@ dump builder' \
    '@@ dclick builder functions 5' '@@ type a' '@@ click builder "OK"' "$(v ex)" \
    '@@ click dialog main.ex' '@@ select builder categories 3' '@@ dclick builder functions 1' '@@ type b' \
    '@@ click builder ">="' '@@ type c' '@@ click builder "( )"' '@@ type d' '@@ dump builder' \
    '@@ click builder "Cancel"' "$(v ex)"
has '@@ shown sheet "Expression Builder" "" buttons="OK|Cancel"' "the builder as a sheet"
has '@@ category: "Categories: Mathematical" bounds=185,65,354,79' "the category's label"
has '@@ description: "Returns the absolute value of x." bounds=11,283,522,331' "the first entry described"
[ "$(grep -cxF '[ atan2(a,x) ]' out.txt)" -eq 2 ] || fail "OK, then Cancel: $(grep atan2 out.txt)"
grep -qx '@@ expression: [a-z]* *" runiform() b>=c(d) atan2(a,x) " bounds=11,11,522,59' out.txt || fail "runiform, >= and ( )"

# ---- the Variables window as the target ------------------------------------------------------------------
run 'set obs 1' 'gen aa=1' 'gen bb=2' 'gen cc=3' 'gen dd=4' '_dialog show t' \
    '@@ focus dialog main.vl1' '@@ type price' '@@ select variables table 1' "$(v vl1)" "$(v lg4)" \
    '@@ focus dialog main.vn' '@@ select variables table 2' '@@ select variables table 3' "$(v vn)" \
    '@@ close dialog' '@@ select variables table 4' '@@ dump command'
has '[price aa]' "a clicked name inserted at the caret with a blank"
has '[vvvvvv]' "each change reached onchange"
has '[cc]' "a VARNAME takes one name"
has '@@ text: focus "dd" bounds=0,0,796,65' "after closing, names go to the Command window"

# ---- tabs, position and closing ----------------------------------------------------------------------------
run '_dialog show t2' '@@ dump dialog' '@@ close dialog' \
    '_dialog show t' '@@ move dialog 40 100' '@@ close dialog' '_dialog show t' '@@ dump dialog:t' \
    '@@ shot dialog t.png'
win T2 140,240,544,405 "two pages: 24 wider, 50 higher, on the screen"
has '@@ tabs: "First|Second" bounds=3,10,541,370' "the tabs read the pages' titles"
has '@@ main.ed: focus "" bounds=15,47,115,67' "the first page's first field has the keyboard"
win T 40,100,520,355 "a moved dialog's place is where the next one opens"
[ -s t.png ] || fail "no picture"
# The picture: the button row and the texts of the controls drawn (not a blank window).
/usr/bin/python3 - <<'EOF' || fail "the picture is blank"
from PIL import Image
im = Image.open("t.png").convert("L")
w, h = im.size
row = im.crop((250, h - 34, w, h))
assert len(set(row.getdata())) > 8
assert len(set(im.crop((10, 10, 110, 30)).getdata())) > 4
EOF

# A child dialog that moves keeps the place of the next top-level dialog as it was.
run '_dialog show t' '.t_dlg.create CHILD c' '@@ dump dialog' '@@ move dialog 50 60' '@@ close dialog' \
    '@@ close dialog' '@@ dump dialog' '_dialog show t' '@@ dump dialog'
win Child 161,263,200,135 "the child over its parent"
has '@@ error no such window' "closing pushes Cancel (else OK): both dialogs gone"
win T 140,240,520,355 "a moved child leaves the point of new dialogs"

# A modal dialog is announced; closing it lets the Command window run commands again.
run '_dialog show m' '@@ click dialog btn:cancel' 'display 5'
has '@@ shown window "M" "" buttons="OK|Cancel"' "a modal dialog is announced"
has '5' "the Command window after a modal dialog"

prefs=$(find "$XDG_CONFIG_HOME" -name 'Default Preferences')
# The store is a sorted file.
{ cat "$prefs"; echo 'Programmable_Dialog x 200'; } | LC_ALL=C sort > prefs.new && mv prefs.new "$prefs"
run '_dialog show t' '@@ dump dialog'
win T 202,399,520,355 "the first dialog at the preferences' x"

# A dialog file asking for a window of 32000 x 32000 at a place off every screen: the window is
# no larger than the screen and comes to its centre.
printf '%s\n' 'VERSION 10.1' 'POSITION 900000 900000 32000 32000' 'OK ok1' 'CANCEL can1' \
    'DIALOG main, title("Huge")' 'BEGIN' '  EDIT ed 10 10 100 .' 'END' > huge.dlg
run '_dialog show huge' '@@ dump dialog' '@@ click dialog btn:cancel' 'display "still here"'
frame=$(sed -n 's/^@@ window "Huge" visible=1 key=[01] frame=\([-0-9,]*\)$/\1/p' out.txt | head -1)
IFS=, read -r hx hy hw hh <<< "$frame"
[ -n "$frame" ] && [ "$hw" -le 4096 ] && [ "$hh" -le 4096 ] && [ "$hx" -ge 0 ] && [ "$hx" -lt 4096 ] &&
    [ "$hy" -ge -100 ] && [ "$hy" -lt 4096 ] || fail "a huge dialog's frame: '$frame'"
has 'still here' "the program goes on after a huge dialog"
finish
