#!/usr/bin/env bash
# nexum-carbon's list, combo, colour, variable, spinner, file and expression controls and the
# Expression Builder through stdin mode and the test driver (dialog file testing/dialogs/k.dlg).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
cp "$here"/dialogs/k.dlg "$here"/dialogs/kv.dlg "$here"/dialogs/kp.dlg .
q="'"
# v NAME: a line that shows the value of member NAME of k_dlg in brackets.
v() { echo "display \"[\`.k_dlg.$1$q]\""; }
clear_log='.k_dlg.main.log.setvalue ""'

# ---- list boxes ---------------------------------------------------------------------------------------
run '_dialog show k' "$(v main.log.value)" '@@ select dialog main.lb 1,3' "$(v main.lb.value)" \
    '@@ select dialog main.lv 1,3' "$(v main.lv.value)" "$clear_log" \
    '@@ focus dialog main.ls' '@@ key Down' "$(v main.ls.value)" '@@ key Down' '@@ key Down' "$(v main.ls.value)" \
    '@@ mouse dialog main.ls press 10 55' '@@ mouse dialog main.ls release 10 55' "$(v main.ls.value)" \
    "$(v main.log.value)" '@@ dump dialog'
has '[SD1]' "opened with an empty value: the first row chosen and onselchange run once"
has '[red blue]' "two rows of a multiple selection, by their texts"
has '[1 3]' "and by their values"
has '[green]' "the down arrow moves the selection"
[ "$(grep -c '^\[blue\]$' out.txt)" -eq 2 ] || fail "past the last row and below it nothing changes"
has '[SS]' "each move ran onselchange, the rest nothing"
has '@@ main.lb: "" bounds=11,12,109,108' "a list without height is 100 high, its frame inside pos"

# ---- colour --------------------------------------------------------------------------------------------
run '_dialog show k' "$clear_log" '@@ click dialog main.cl' '@@ color 128 0 255' "$(v main.cl.value)" \
    "$(v main.log.value)" '@@ click dialog main.cl' '@@ key Escape' "$(v main.cl.value)" "$(v main.log.value)" \
    '.k_dlg.main.cl.setvalue 0 128 255' "$(v main.cl.value)" '.k_dlg.main.cl.setvalue 1 2 3' \
    '.k_dlg.main.cl.setvalue "0 128 255"' "$(v main.cl.value)" \
    '.k_dlg.main.cl.setvalue 300 0 0' "$(v main.cl.value)" '@@ click dialog main.cl' "$(v main.log.value)" \
    '@@ dump dialog'
[ "$(grep -c '^@@ shown panel "Choose a Color color:"' out.txt)" -eq 2 ] || fail "the picker, and no picker without a swatch"
has '[128 0 255]' "the colour chosen"
[ "$(grep -c '^\[C\]$' out.txt)" -eq 3 ] || fail "onchange once, not for Cancel nor a click without a swatch"
[ "$(grep -c '^\[0 128 255\]$' out.txt)" -eq 2 ] || fail "three numbers and one quoted text store the same"
has '[300 0 0]' "a component above 255 is stored"
has '@@ main.cl: "" bounds=230,11,270,30' "20 high: 19 at y + 1"

# ---- combo boxes -----------------------------------------------------------------------------------------
run '_dialog show k' "$clear_log" '.k_dlg.main.cd.additem a' "$(v main.cd.value)" "$(v main.log.value)" \
    '.k_dlg.main.cd.additem b' '.k_dlg.main.cd.additem c' '.k_dlg.main.cd.setvalue b' "$clear_log" \
    '.k_dlg.main.cd.delitem c' "$(v main.cd.value)" '.k_dlg.main.cd.delitem b' "$(v main.cd.value)" \
    "$(v main.log.value)" "$clear_log" '.k_dlg.main.cd.clearlist' "$(v main.cd.value)" "$(v main.log.value)" \
    "$clear_log" '.k_dlg.main.cs.setvalue blue' "$(v main.log.value)" \
    '@@ set dialog main.ce Two' "$(v main.ce.value)" '@@ set dialog main.ce xyz' "$(v main.ce.value)" \
    '@@ set dialog main.ca a' '@@ click dialog main.ca.button' '@@ select dialog main.ca.list 2' "$(v main.ca.value)" \
    '@@ dump dialog'
has '@@ main.cd: "" bounds=230,42,330,66' "a drop-down list 24 high, 2 below pos"
has '[a]' "the first item of an empty list becomes the choice"
has '[b]' "deleting the last item keeps b"
has '[DD]' "onselchange ran once for additem a, then for each deletion of the last or chosen item"
has '[D]' "clearlist runs onselchange"
has '[]' "and leaves the value empty"
has '[3]' "index 2 of a list of three actions runs the third"
has '[2]' "a typed label stores its value"
has '[xyz]' "a typed text matching no label is stored as typed"
has '[a 2]' "append mode: the value goes in at the caret with blanks"
has '@@ main.ca.list[2]: selected Two' "the row picked"

# A list-style combo box: a picked row's label in the field, its value stored, onselchange once.
run '_dialog show kp' '.kp_dlg.main.n.setvalue ""' '@@ select dialog main.cp.list 2' \
    "display \"[\`.kp_dlg.main.cp.value$q] [\`.kp_dlg.main.n.value$q]\"" '.kp_dlg.main.cp.setposition 20 20 120 80' \
    '@@ dump dialog'
has '[2] [s]' "the value of the row, and one onselchange"
has '@@ main.cp: "Two" bounds=17,19,143,101' "setposition places it as made: x - 3, y - 1, w + 6, h + 2"
has '@@ main.cp.list: "" bounds=21,47,139,98' "the list below the field"
run '_dialog show kp' '.kp_dlg.main.n.setvalue ""' '.kp_dlg.main.e.additem a' '.kp_dlg.main.e.additem b' \
    "display \"[\`.kp_dlg.main.e.value$q] [\`.kp_dlg.main.n.value$q]\""
has '[a] [e]' "the first row of an empty list is chosen, with its onselchange; the second row is not"

# ---- VARLIST ------------------------------------------------------------------------------------------------
run 'clear' 'set obs 2' 'gen price = 1' 'gen mpg = 2' 'gen weight = 3' '_dialog show k' \
    '@@ focus dialog main.vl' '@@ select variables list 1' '@@ select variables list 1' "$(v main.vl.value)" \
    '@@ dump dialog' '@@ focus dialog main.vn' '@@ select variables list 2' '@@ wait 600' \
    '@@ select variables list 3' "$(v main.vn.value)" '.k_dlg.main.vl.disable' '@@ dump dialog'
has '[price]' "a clicked name goes in once"
has '@@ main.vn: focus "" bounds=233,194,304,207' "the second click of a double click moves on"
has '@@ main.vl.button: "" bounds=201,189,223,215' "the pop-up button 16 wide at the field's right, in its frame"
has '[weight]' "a VARNAME field takes one name"
has '@@ main.vl: disabled "price" bounds=13,194,194,207' "disable: the field"
has '@@ main.vl.button: disabled "" bounds=201,189,223,215' "and its button"

# The pop-up's list sends its names to the field (a modal dialog, so that the driver goes on while
# the list tracks the mouse).
run 'clear' 'set obs 2' 'gen price = 1' 'gen mpg = 1' '_dialog show kv' '@@ mouse dialog main.vl.button press 5 5' \
    '@@ mouse varpopup list move 5 5' '@@ mouse varpopup list release 5 5' '@@ mouse varpopup list press 5 20' \
    '@@ mouse varpopup list release 5 20' '@@ mouse dialog main.n press 5 5' '@@ dump dialog' '@@ click dialog btn:ok'
has '@@ main.vl: focus "price mpg" bounds=13,14,194,27' "two names from the pop-up"
has '@@ main.n: "x" bounds=13,44,107,57' "each ran onchange"
has 'price mpg' "the value the dialog's command uses"

# ---- SPINNER ------------------------------------------------------------------------------------------------
mm="display \"\`.k_dlg.main.sp.min$q \`.k_dlg.main.sp.max$q \`.k_dlg.main.sp.value$q\""
run '_dialog show k' "$clear_log" '@@ set dialog main.sp 12a' "$(v main.sp.value)" '@@ dump dialog' \
    '@@ set dialog main.sp 200' "$(v main.sp.value)" '@@ dump dialog' '@@ set dialog main.sp' "$(v main.sp.value)" \
    '.k_dlg.main.sp.setvalue 100' "$clear_log" '@@ click dialog main.sp.up' "$(v main.log.value)" \
    '.k_dlg.main.sp.setrange 10 5' "$mm" '.k_dlg.main.sp.setrange . 50' "$mm" \
    '.k_dlg.main.sp.setvalue 200' '.k_dlg.main.sp.setvalue "abc"' "$(v main.sp.value)"
has '[5]' "12a: the value stays"
has '@@ main.sp: "5" bounds=13,225,49,238' "and the field shows it again"
has '[100]' "200 is stored as the maximum"
has '@@ main.sp: "200" bounds=13,225,49,238' "while the field keeps 200"
has '[1]' "an empty field stores 0 within the range"
lacks '[P]' "the up arrow at the maximum changes nothing"
has '10 10 10' "setrange 10 5"
has '10 50 10' "setrange . 50 keeps the minimum"
has 'r(198);' "setvalue outside the range"
has 'r(109);' "setvalue of a text"
has '[10]' "neither changed the value"

# ---- BROWSE -------------------------------------------------------------------------------------------------
mkdir -p my.data
run '_dialog show k' '@@ click dialog main.bs' "@@ choose $PWD/my.data/results" "$(v main.bs.value)" \
    '@@ click dialog main.bs' '@@ choose cancel' "$(v main.bs.value)" \
    '@@ click dialog main.bm' '@@ choose /a/x.dta /b/y.dta "/c/q\"z.dta"' '@@ dump dialog' \
    '@@ click dialog main.bm' '@@ choose "/a/b\nc.dta"' '@@ dump dialog'
[ "$(grep -c "^\[$PWD/my.data/results.dta\]\$" out.txt)" -eq 2 ] || fail "save: the default extension on the file's name; Cancel keeps it"
has '@@ main.bm: focus "\"/a/x.dta\" \"/b/y.dta\" `\"/c/q\"z.dta\"'"'"'" bounds=223,254,328,267' "several files quoted"
has '@@ shown alert "The file name contains a line break and cannot be used." "" buttons="OK"' "a line end refused"
[ "$(grep -c '^@@ main.bm: focus "\\"/a/x.dta' out.txt)" -eq 2 ] || fail "and nothing stored"

# ---- EXP and the Expression Builder -------------------------------------------------------------------------
run '_dialog show k' "$clear_log" '.k_dlg.main.ex.setvalue "price"' '@@ click dialog main.ex' '@@ dump builder' \
    '@@ set builder expression' '@@ dclick builder functions 1' '@@ type y' '@@ click builder "OK"' \
    "$(v main.ex.value)" "$(v main.log.value)" \
    '@@ click dialog main.ex' '@@ set builder expression a' '@@ key End' '@@ click builder "( )"' '@@ type b' \
    '@@ dump builder' '@@ click builder "Cancel"' "$(v main.ex.value)" \
    '@@ click dialog main.ex' '@@ set builder expression' '@@ click builder "OK"' "$(v main.ex.value)" \
    "$(v main.log.value)" '@@ dump dialog'
grep -q '^@@ window "Expression builder" visible=1 key=[01] frame=[0-9-]*,[0-9-]*,396,303$' out.txt ||
    fail "the sheet: $(grep '^@@ window "Exp' out.txt | head -1)"
has '@@ expression: focus "price" bounds=10,12,296,71' "its field holds the control's text"
has '@@ category: "Category:  Mathematical" bounds=10,81,386,95' "the first category"
has '@@ categories[1]: selected Mathematical' "selected"
has '@@ description: "abs(x):  Returns the absolute value of x." bounds=10,241,386,293' "the first function described"
has '@@ 7: "7" bounds=268,98,289,122' "the keypad from (268, 98)"
has '@@ 0: "0" bounds=268,179,313,203' "a wide 0"
has '@@ !: "!" bounds=316,206,337,230' "| & ! in the last row"
has '@@ !=: "!=" bounds=365,208,386,230' "the operators' last row two pixels taller"
has '@@ OK: "OK" bounds=306,14,386,34' "OK"
[ "$(grep -c '^\[ abs(y) \]$' out.txt)" -eq 3 ] || fail "abs(x) inserted with x selected; OK copies; Cancel and an empty OK keep"
has '[X]' "onchange ran once"
has '@@ expression: focus "a(b)" bounds=10,12,296,71' "( ) after a, its blank selected"
has '@@ main.ex.button: "Exp" bounds=135,281,210,300' "the button, 75 wide at the right, a pixel lower"
finish
