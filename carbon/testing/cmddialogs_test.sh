#!/usr/bin/env bash
# The dialogs only nexum-carbon's commands open, through stdin mode and the test driver: the
# programmable dialog of window control and window dialog, Define Value Labels, notes and the
# graph preferences; and what batch mode answers.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
export NEXUM_SCREEN=1024x768
q="'"

# ---- running a dialog: values from and to macros ------------------------------------------------
run 'global cb "05"' 'global r3 "7"' 'global items "a;;b;"' \
    'window control check "CB" 1 1 40 8 cb' 'window control check "U" 1 10 40 8 undef' \
    'window control radbegin "A" 1 20 40 8 r3' 'window control radio "B" 1 30 40 8 r3' \
    'window control radend "C" 1 40 40 8 r3' \
    'window control scombo items 50 1 40 25 cv' 'window control ssimple items 50 20 40 25 sv parse(;)' \
    'window dialog "Opt" . . 100 60' '@@ dump title:Opt' '@@ close title:Opt' 'display "$cb $r3 [$undef]"' \
    'global r3 x' 'window control radbegin "A" 1 20 40 8 r3' 'window control radend "C" 1 40 40 8 r3' \
    'window dialog "Opt2" . . 100 60' '@@ dump title:Opt2' '@@ close title:Opt2' 'display "[$r3]"' \
    'window dialog "E" . . 50 20' '@@ dump title:E' '@@ close title:E'
has '1 3 [0]' "05 is on and 7 picks the last of three; an undefined check box becomes 0"
has '@@ 1: checked "CB" bounds=2,2,82,18' "the check box on"
has '@@ 5: checked "C" bounds=2,80,82,96' "the third radio button on"
has '@@ 6.button: "" bounds=158,2,180,21' "an scombo's h is lowered to 10: the arrow 20 pixels less one"
has '@@ 7.list[1]: a' "parse(;) items: a"
has '@@ 7.list[2]: ' "an empty item between two separators"
has '@@ 7.list[3]: b' "b, and nothing after the last separator"
lacks '@@ 7.list[4]: ' "no item after the last separator"
has '[1]' "x selects the first radio button and is rewritten"
has '@@ 1: checked,focus "A" bounds=2,40,82,56' "the first button on"
has '@@ 2: "C" bounds=2,80,82,96' "the last one off"
n=$(sed -n '/^@@ window "E"/,/^\. /p' out.txt | grep -c '^@@ [0-9]')
[ "$n" -eq 0 ] || fail "after a dialog closes the list is empty: $n controls"
grep -q '^@@ window "Opt" visible=1' out.txt || fail "the dialog shows"

# ---- buttons ------------------------------------------------------------------------------------
run 'global b1 "exit 3001"' 'global b2 "exit 2999"' 'global b3 "exit 3100"' 'global b4 "bogus_cmd"' \
    "global b5 \`\"global s \"new\"\"$q" 'global b6 "window control clear"' 'global b7 "window dialog update"' \
    'global s old' \
    'window control button "OK" 1 1 20 10 b1 default' 'window control button "A" 1 20 20 10 b2' \
    'window control button "B" 1 40 20 10 b3' 'window control button "C" 1 60 20 10 b4' \
    'window control button "D" 1 80 20 10 b5' 'window control button "E" 1 100 20 10 b6' \
    'window control button "F" 1 120 20 10 b7' 'window control static s 30 1 40 10' \
    'window control edit 30 20 40 10 ed' \
    'capture noisily window dialog "Btn" . . 100 140' '@@ click title:Btn 2' '@@ click title:Btn 3' \
    '@@ click title:Btn 5' '@@ click title:Btn 6' '@@ click title:Btn 7' '@@ dump title:Btn' \
    '@@ focus title:Btn 9' '@@ key Return' 'display "rc " _rc' \
    'window control button "C" 1 60 20 10 b4' 'capture noisily window dialog "Fail" . . 40 40' \
    '@@ click title:Fail 1' '@@ close title:Fail' 'display "rc " _rc'
has 'You cannot define dialog controls while a dialog is on the screen' "window control inside a button"
has '@@ 8: "new" bounds=60,2,140,22' "the refresh after a button shows the macro's new text"
grep -q '^@@ window "Btn" visible=1' out.txt || fail "2999 and 3100 leave it open"
has 'rc 3001' "Return runs the default button, whose 3001 closes the dialog"
has 'unrecognized command:  bogus_cmd' "a button's failing command reports itself"
has 'rc 199' "the close box then returns the last button's code"

# ---- fields -------------------------------------------------------------------------------------
run 'global ed abc' 'global mv a' 'global items "x y"' \
    'window control edit 1 1 40 10 ed maxlen 3' 'window control edit 1 12 40 10 pw password' \
    'window control msimple items 1 24 60 40 mv' 'window control edit 1 70 40 10 last' \
    'window dialog "F" . . 100 100' '@@ focus title:F 1' '@@ type d' '@@ key Delete' \
    '@@ setclipboard Q' '@@ action paste:' '@@ key Tab' '@@ type xy' '@@ key Shift+Tab' '@@ key Return' \
    '@@ dump title:F' '@@ key Escape' 'display "[$ed] [$pw] [$mv]"' \
    'global mv a' 'window control msimple items 1 1 60 40 mv' 'window dialog "M" . . 100 60' \
    '@@ select title:M 1.list 1' '@@ dump title:M' '@@ focus title:M 1' '@@ key End' \
    '@@ select title:M 1.list 1' '@@ select title:M 1.list 2' '@@ key Escape' 'display "[$mv]"'
[ "$(grep -c '^@@ beep$' out.txt)" -eq 2 ] || fail "maxlen 3 beeps at a letter and at Backspace"
has '[Q] [xy] [a]' "paste still works in the full field; the password field keeps what was typed"
has '@@ 2: focus "••" bounds=6,28,78,40' "two bullets; Shift+Tab went back and Return forward again"
has '@@ 1: focus " x" bounds=6,6,118,18' "a row clicked while the whole text is selected"
has '[ x x y]' "then rows go in after a blank at the caret; Escape closes"

# ---- Define Value Labels ----------------------------------------------------------------------------
long32=abcdefghijklmnopqrstuvwxyz123456
run 'clear' 'set obs 1' 'labeldefine_dlg' \
    '@@ click modal 3' '@@ set modal 9 yesno' '@@ click modal 12' '@@ set modal 9 1' '@@ set modal 10 Yes' \
    '@@ click modal 12' '@@ click modal 11' \
    '@@ click modal 5' '@@ set modal 9 2' '@@ set modal 10 No' '@@ click modal 12' \
    '@@ set modal 9 1' '@@ set modal 10 Uno' '@@ click modal 12' '@@ click modal "OK"' '@@ dump modal' \
    '@@ set modal 9 .' '@@ click modal 12' '@@ click modal "OK"' \
    '@@ click modal 5' '@@ set modal 9 1.5' '@@ set modal 10 x' '@@ click modal 12' '@@ click modal "OK"' \
    '@@ click modal 5' '@@ set modal 9 .a' '@@ set modal 10 Miss' '@@ click modal 12' \
    '@@ set modal 9 -3' '@@ set modal 10 Neg' '@@ click modal 12' '@@ click modal 11' \
    '@@ click modal 3' "@@ set modal 9 ${long32}x" '@@ click modal 12' '@@ click modal "OK"' \
    '@@ click modal 3' '@@ set modal 9 1abc' '@@ click modal 12' '@@ click modal "OK"' \
    '@@ click modal 3' '@@ set modal 9 yesno' '@@ click modal 12' '@@ click modal "OK"' \
    '@@ click modal 3' "@@ set modal 9 $long32" '@@ click modal 12' '@@ set modal 9 7' '@@ set modal 10 Seven' \
    '@@ click modal 12' '@@ click modal 11' '@@ dump modal' \
    '@@ select modal 2 1' '@@ click modal 4' '@@ click modal 12' '@@ dump modal' \
    '@@ select modal 1 1' '@@ dump modal' '@@ click modal 7' \
    "display \"\`: label yesno 1$q \`: label yesno .a$q\"" 'label list' \
    'labeldefine_dlg' '@@ select modal 1 1' '@@ click modal 4' '@@ click modal 8.3' '@@ click modal 12' \
    '@@ click modal 7' 'label dir'
has '- label define yesno 1 "Yes"' "Define echoes the first pair"
has '- label define yesno 2 "No", add' "Add echoes add"
has '@@ shown alert "Value 1 already exists!\rChoose Modify to change an existing value" "" buttons="OK"' \
    "an existing value"
has '@@ 10: "Uno" bounds=70,50,290,72' "asked again with the value emptied and the text kept"
has '@@ shown alert "Invalid label entry!" "" buttons="OK"' ". and 1.5"
[ "$(grep -c '^@@ shown alert "Invalid label entry!"' out.txt)" -eq 2 ] || fail "both . and 1.5 refused"
has '- label define yesno .a "Miss", add' ".a accepted"
has '- label define yesno -3 "Neg", add' "-3 accepted"
has '@@ shown alert "Label name must be\r32 characters or less!" "" buttons="OK"' "33 characters"
has '@@ shown alert "Invalid label name!" "" buttons="OK"' "1abc"
has '@@ shown alert "Label name already defined!" "" buttons="OK"' "yesno again"
has "- label define $long32 7 \"Seven\"" "32 characters are accepted"
has "- label define $long32 7 \"\", modify" "dropping the last value of a label"
has '@@ 2[1]:          -3  Neg' "values in order, right-aligned in 11"
has 'Yes Miss' "the pairs are the label's"
has '- label drop _all' "Drop all label names"
lacks "$long32:" "the label without values is gone"

# Asked for again while it is up (the Variable Properties window's Define/Modify button behind
# it), it does nothing: one window, closed by one Close.
run 'clear' 'set obs 1' 'gen x = 1' 'edit' '@@ dclick dataeditor grid 1,1' '@@ click props 5' '@@ click props 5' \
    '@@ click modal 7' '@@ close props' '@@ close dataeditor' 'display "end"'
[ "$(grep -c '^@@ shown window "label define - Define value labels"' out.txt)" -eq 1 ] ||
    fail "a second opening while it is up: $(grep -c '^@@ shown window "label define' out.txt) windows"
has 'end' "one Close ends it"

# ---- notes ---------------------------------------------------------------------------------------
run 'clear' 'capture noisily notes_dlg' 'display "rc " _rc' 'set obs 1' 'gen x = 1' 'char _dta[note0] 4' \
    'char _dta[note1] one' 'char _dta[note2] two' 'char _dta[note4] four' 'notes_dlg' '@@ dump modal' \
    '@@ click modal 1002' '@@ dump modal' '@@ click modal 1003' '@@ dump modal' \
    '@@ click modal 1007' '@@ set modal 1005 seen TS by Ann' '@@ click modal "OK"' \
    '@@ click modal 1010' '@@ click modal "No"' '@@ dump modal' \
    '@@ click modal 1010' '@@ click modal "Yes"' \
    '@@ click modal 1001' '@@ set modal 1005 fifth' '@@ click modal "OK"' '@@ click modal 1000' \
    "display \"[\`_dta[note0]$q] [\`_dta[note2]$q] [\`_dta[note5]$q]\"" "display \"[\`_dta[note1]$q]\""
has 'rc 111' "notes_dlg without variables"
has '@@ shown window "Define Notes for Data" "" buttons=""' "the title"
[ "$(grep -c '^@@ 1003: disabled "<"' out.txt)" -eq 3 ] || fail "< inactive whenever notes 1 and 2 show"
has '@@ 1009: "four" bounds=20,188,420,264' "> shows notes 2 and 4"
has '@@ 1002: disabled ">" bounds=45,304,75,324' "and becomes inactive"
grep -qE "^- note1 for '_dta' modified to \"seen [ 0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} by Ann\"$" out.txt ||
    fail "the modified note's line: $(grep '^- note' out.txt)"
grep -qE '^\[seen [ 0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} by Ann\]$' out.txt ||
    fail "the stamped text stored"
[ "$(grep -c '^@@ 1009: "two"' out.txt)" -eq 3 ] || fail "No changes nothing"
has '[5] [] [fifth]' "Yes drops note2 and keeps the count; Add Note stores note5 and counts it"
[ "$(grep -c '^- ' out.txt)" -eq 1 ] || fail "neither the drop nor the add prints a line"

# The Add Note window shows its whole hint: the text's ink ends before the hint's right edge.
run 'set obs 1' 'gen x = 1' 'notes_dlg' '@@ click modal 1001' '@@ dump modal' "@@ shot modal $work/addnote.png" \
    '@@ click modal "Cancel"' '@@ click modal 1000'
/usr/bin/python3 - "$work" <<'PY' || fail "the Add Note window's hint is cut"
import re, sys
from PIL import Image
w = sys.argv[1]
l, t, r, b = map(int, re.search(r'^@@ hint: "Enter TS[^"]*" bounds=(\d+),(\d+),(\d+),(\d+)$', open(w + "/out.txt").read(), re.M).groups())
im = Image.open(w + "/addnote.png").convert("L")
ink = [x for x in range(l, r) for y in range(t, b) if im.getpixel((x, y)) < 128]
assert ink and max(ink) < r - 2 and r <= im.size[0], (l, r, max(ink, default=None), im.size)
PY

# The first note, right after it is added to a dataset without notes, shows in box 1004; so does
# the only note when the dialog opens on it.
run 'set obs 1' 'gen x = 1' 'notes_dlg' '@@ click modal 1001' '@@ set modal 1005 first one' '@@ click modal "OK"' \
    '@@ dump modal' '@@ click modal 1000' 'notes_dlg' '@@ dump modal' '@@ click modal 1000' 'display "end"'
has 'end' "the single-note script ran to its end"
[ "$(grep -c '^@@ 1004: "note1" ' out.txt)" -eq 2 ] || fail "box 1004 active: $(grep '^@@ 1004:' out.txt)"
[ "$(grep -c '^@@ 1005: [a-z,]* *"first one"' out.txt)" -eq 2 ] || fail "the single note's text: $(grep '^@@ 1005:' out.txt)"

# ---- graph preferences -----------------------------------------------------------------------------
run 'oldgprefs' '@@ click modal "Printer"' '@@ set modal 13 600' '@@ click modal 1' \
    'translator query gph2prn' 'display "mag " r(mag)' \
    'oldgprefs' '@@ dump modal' '@@ set modal 13 250' '@@ click modal 1' 'display "rc " _rc' \
    'translator query gph2prn' 'display "mag " r(mag)' \
    'oldgprefs' '@@ set modal 8 custom1' '@@ click modal "Screen"' '@@ set modal 8 whitebg' '@@ click modal 2' \
    'translator query gph2prn' 'display "scheme " r(scheme)' \
    'oldgprefs' '@@ click modal "Picture"' '@@ set modal 16 300' '@@ set modal 8 custom2' \
    '@@ click modal "Printer"' '@@ set modal 14 120' '@@ click modal "Picture"' '@@ click modal 3' \
    '@@ click modal "Yes"' '@@ dump modal' '@@ click modal 1' 'translator query gph2prn' \
    'display "xmag " r(xmag)' \
    'oldgprefs' '@@ click modal "Schemes"' '@@ dump modal' '@@ set modal 8 custom1' '@@ dump modal' '@@ click modal 2'
has 'mag 100' "600 is out of range: the old magnification stays"
has 'mag 250' "250 is stored"
grep -q '^@@ tab:2: checked "Printer"' out.txt || fail "the dialog reopens on the last panel"
has 'scheme monochrome' "Cancel restores both panels' records"
has '@@ 16: "72" bounds=270,232,350,254' "Revert restores the picture record"
has 'xmag 120' "and only the picture record"
has '@@ 9: disabled "BackGround" bounds=20,76,120,98' "a stock scheme's pens are disabled"
has '@@ 9: "BackGround" bounds=20,76,120,98' "a custom scheme's are not"

# ---- batch mode answers without a window -----------------------------------------------------------
printf '%s\n' 'window control check "C" 1 1 40 8 c' 'window dialog "T" . . 50 30' 'display "[$c]"' \
    'window control clear' 'oldgprefs' 'display "done"' > b.do
timeout 60 "$nx64" -b do b.do > /dev/null 2>&1
grep -c '^request ignored because of batch mode$' b.log | grep -qx 2 || fail "batch: $(cat b.log)"
grep -qx '\[\]' b.log || fail "batch: no dialog ran"
grep -qx 'done' b.log || fail "batch: both return 0"

finish
