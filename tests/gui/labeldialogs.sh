#!/usr/bin/env bash
# The value-label editor and the notes dialog of nexum64: what they store and what they print.
source "$(dirname "$0")/lib.sh"

# Define, add two pairs, a duplicate, drop a pair, drop the last pair, an empty label, drop all.
run 'labeldefine_dlg' '@@ dump labels' '@@ set labels action Define...' '@@ set modal 2 yes no' '@@ dump modal' \
    '@@ set modal 2 yesno' '@@ click modal 1' '@@ set modal 2 1' '@@ set modal 3 Yes' '@@ click modal 1' \
    '@@ set modal 2 0' '@@ set modal 3 No' '@@ click modal 1' '@@ set modal 2 1' '@@ set modal 3 Again' '@@ click modal 1' \
    '@@ click modal OK' '@@ click modal 0' '@@ dump labels' '@@ select labels outline 2' '@@ click labels remove' \
    '@@ click modal "Drop Value Label"' '@@ set labels action Define...' '@@ set modal 2 empty' '@@ click modal 1' \
    '@@ click modal 0' '@@ dump labels' '@@ select labels outline 2' '@@ click labels remove' \
    '@@ click modal "Drop Value Label"' '@@ set labels action Define...' '@@ set modal 2 a' '@@ click modal 1' \
    '@@ set modal 2 5' '@@ set modal 3 five' '@@ click modal 1' '@@ click modal 0' '@@ set labels action Drop All...' \
    '@@ click modal OK' '@@ click labels close' 'label list'
has '@@ shown window "Define Value Labels" "" buttons=""' "opens"
grep -q '^@@ 2: [a-z,]* *"yes_no" ' out.txt || fail "a blank shows as an underscore"
has '- label define yesno 1 "Yes"' "first pair"
has '- label define yesno 0 "No", add' "second pair"
has '@@ shown sheet "Value 1 already exists!" "Choose a unique value." buttons="OK"' "duplicate"
has '@@ outline[2]: No | 0' "rows"
has '@@ outline[3]: Yes | 1' "rows"
has '- label define yesno 0 "", modify' "drop a pair"
has '- label define yesno 1 "", modify' "drop the last pair"
has '- label drop yesno' "the label goes with its last pair"
lacks '- label define empty' "a label left empty"
[ "$(grep -c '^@@ outline\[' out.txt)" -eq 5 ] || fail "the empty label is removed silently"
has '- label define a 5 "five"' "a new label's first pair"
has '- label drop _all' "drop all"

# In batch mode the dialog word does nothing.
printf 'labeldefine_dlg\nnotes_dlg\ndisplay "rc " _rc\n' > b.do
timeout 60 "$nx64" -b do b.do > /dev/null 2>&1
grep -qx 'request ignored because of batch mode' b.log || fail "batch mode: $(cat b.log)"
grep -qx 'r(0);' b.log && fail "batch mode code"

# Notes: none without variables; add; edit (twice the same text); drop of note 2 of 3; " TS ".
run 'notes_dlg' 'set obs 2' 'gen x = 1' 'notes_dlg' '@@ click notes add' '@@ focus notes edit' '@@ set notes edit hello' '@@ key Return' '@@ dump notes' \
    '@@ click notes close' 'char list'
has 'r(111);' "no variables"
has '@@ shown window "Define notes for Data" "" buttons=""' "title"
has '@@ table[1]: 1 | hello' "added row"
grep -qE '^  _dta\[note0\]: +1$' out.txt || fail "note0"
grep -qE '^  _dta\[note1\]: +hello$' out.txt || fail "note1"
lacks '- note 1 for '"'"'_dta'"'"' modified to "hello"' "adding prints nothing"

run 'set obs 2' 'gen x = 1' 'char _dta[note0] 3' 'char _dta[note1] hello' 'char _dta[note2] second' \
    'char _dta[note3] third' 'notes_dlg' '@@ select notes table 1' '@@ focus notes edit' '@@ set notes edit bye' '@@ key Return' '@@ focus notes edit' '@@ set notes edit bye' '@@ key Return' \
    '@@ select notes table 2' '@@ click notes remove' '@@ click modal "Drop Note"' '@@ select notes table 3' \
    '@@ focus notes edit' '@@ set notes edit at TS now' '@@ key Return' '@@ dump notes' '@@ click notes close' 'char list'
[ "$(grep -c '^- note 1 for '"'"'_dta'"'"' modified to "bye"$' out.txt)" -eq 2 ] || fail "modify prints each time"
grep -qE '^  _dta\[note1\]: +bye$' out.txt || fail "note1 changed"
grep -qE '^  _dta\[note2\]' out.txt && fail "note2 dropped"
grep -qE '^  _dta\[note0\]: +3$' out.txt || fail "the count stays"
has '@@ table[2]:  |' "a dropped note shows no number"
grep -qE '^@@ table\[3\]: selected 3 \| at [ 0-9]+ [A-Z][a-z][a-z] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} now$' out.txt ||
    fail "TS: $(grep '^@@ table\[3\]' out.txt)"
# The windows' actions: Define always, Drop All only with a label, Done ends the sheet up, Close
# ends the window; the notes dialog adds, refuses to drop without a row, and closes.
run 'labeldefine_dlg' '@@ validate dropAllAction:' '@@ validate defineMenuAction:' '@@ action defineMenuAction:' \
    '@@ set modal 2 abc' '@@ validate doneAction:' '@@ action doneAction:' '@@ validate doneAction:' '@@ action closeAction:' \
    'display "after"' 'label list' 'label define yn 1 "Yes"' 'labeldefine_dlg' '@@ validate dropAllAction:' \
    '@@ action dropAllAction:' '@@ click modal OK' '@@ action closeAction:' 'label list' \
    'set obs 1' 'gen x = 1' 'notes_dlg' '@@ validate dropAction:' '@@ action addAction:' '@@ focus notes edit' \
    '@@ set notes edit hello' '@@ key Return' '@@ action closeAction:' 'char list'
[ "$(grep '^@@ validate' out.txt | tr '\n' '|')" = '@@ validate dropAllAction: enabled=0 ""|@@ validate defineMenuAction: enabled=1 ""|@@ validate doneAction: enabled=1 ""|@@ validate doneAction: enabled=0 ""|@@ validate dropAllAction: enabled=1 ""|@@ validate dropAction: enabled=0 ""|' ] ||
    fail "validation of the windows' actions: $(grep '^@@ validate' out.txt)"
has '@@ shown sheet "Define new label" "" buttons="OK|Cancel"' "defineMenuAction:"
has '@@ answered "Cancel"' "doneAction: ends the define sheet"
has 'after' "closeAction: ends the value-label window"
has '- label drop _all' "dropAllAction:"
grep -qE '^  _dta\[note1\]: +hello$' out.txt || fail "addAction: of the notes dialog"
has '. char list' "closeAction: ends the notes dialog"

finish
