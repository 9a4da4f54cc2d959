#!/usr/bin/env bash
# nexum-carbon's Do-file Editor: do and run, saving with the end-of-line setting, titles and the
# Do-file Windows submenu, closing and exit, find and replace, text operations, the command table,
# sizing and keys, printing, and Open Recent Do-file.
source "$(dirname "$0")/lib.sh"
export NEXUM_SCREEN=1280x1024
# between A B: the output lines after the line ". A" up to the line ". B".
between() { sed -n "/^\. $1\$/,/^\. $2\$/p" out.txt | sed '1d;$d'; }
numbers() { between "display $1" "display $2" | grep -E '^[0-9]+$' | tr '\n' ' '; }
# The height of the window's menu bar, above its toolbar and text, in the last run's dumps.
menubar() { sed -n 's/^@@ menubar: .*bounds=0,0,[0-9]*,\([0-9]*\)$/\1/p' out.txt | head -1; }
# The height of the first dumped editor window, or of the one titled $1 (its content, which the
# line indicator ends). Editors cascaded down to the Command window end above it, so their
# heights differ.
height() { sed -n "s/^@@ window \"${1:-[^\"]*\\.do}\" .* frame=[0-9-]*,[0-9-]*,[0-9]*,\([0-9]*\)\$/\1/p" out.txt | head -1; }
# The width of the first dumped line indicator.
indicator() { sed -n 's/^@@ 200: .* bounds=0,[0-9]*,\([0-9]*\),[0-9]*$/\1/p' out.txt | head -1; }
for i in 1 2 3 4 5 6 7 8; do echo "display $i"; done > eight.do
printf 'display 6*7\n' > t.do

# Do: the saved file itself, then after a keystroke the temporary file, whose echo names the
# document and which Review keeps as the line submitted, with its return code; a
# selection runs its whole lines; a selection ending just after a line end stops there; Do to
# Bottom from the caret's line.
run 'doedit t.do' '@@ focus title:t.do text' '@@ action doTx' 'display "typed"' '@@ focus title:t.do text' '@@ key End' '@@ type  ' \
    '@@ action doTx' 'display "e1"' \
    'doedit eight.do' '@@ press title:eight.do text 2 3' '@@ drag title:eight.do text 4 2' \
    '@@ release title:eight.do text 4 2' '@@ validate doTx' '@@ dump title:eight.do' '@@ action doTx' 'display "e2"' \
    '@@ focus title:eight.do text' '@@ press title:eight.do text 2 0' '@@ drag title:eight.do text 4 0' \
    '@@ release title:eight.do text 4 0' '@@ action doTx' 'display "e3"' \
    '@@ focus title:eight.do text' '@@ press title:eight.do text 6 0' '@@ release title:eight.do text 6 0' \
    '@@ action dodn' 'display "e4"' 'doedit' '@@ focus title:Untitled3.do text' '@@ type error 7' '@@ action runT' \
    '@@ dump review'
has ". do \"$work/t.do\"" "Do of a saved document"
has "42" "Do's result"
has '. do t.do' "Do of a changed document"
[ "$(grep -cxF '. do (selection of eight.do)' out.txt)" -eq 3 ] || fail "Do of selections and to the bottom"
has '. run Untitled3.do' "Run of an untitled document"
grep -v '^@@ list\[' out.txt | grep -q 'SD[0-9]' && fail "the temporary file shown: $(grep -v '^@@ list\[' out.txt | grep 'SD[0-9]')"
# Review keeps every run as the line the editor submitted, a copy's with its own return code.
[ "$(grep -c '^@@ list\[[0-9]*\]: [^|]* | do "'"$work"'/nexum-[^"]*/SD[0-9.]*" |$' out.txt)" -eq 4 ] ||
    fail "Review lacks the runs of copies: $(grep '^@@ list\[' out.txt)"
grep -qxF "@@ list[2]: 2 | do \"$work/t.do\" |" out.txt || fail "Review lacks the run of the saved file: $(grep '^@@ list\[' out.txt)"
[ "$(grep -c '^@@ list\[[0-9]*\]: ' out.txt)" -eq 14 ] || fail "Review's rows: $(grep '^@@ list\[' out.txt)"
[ "$(grep '^@@ list\[[0-9]*\]: .* | 7$' out.txt | grep -c '| run "[^"]*/SD[0-9.]*" | 7$')" -eq 1 ] ||
    fail "the copy's return code on its own row: $(grep '^@@ list\[' out.txt)"
has '@@ validate doTx enabled=1 "Do Selection"' "Do's title with a selection"
grep -q '^@@ text: selection=[0-9]*-[0-9]* changed=0 do="Do Selected Lines" run="Run Selected Lines"$' out.txt ||
    fail "tooltips with a selection"
[ "$(numbers '"e1"' '"e2"')" = "3 4 5 " ] || fail "selection ran: $(numbers '"e1"' '"e2"')"
[ "$(numbers '"e2"' '"e3"')" = "3 4 " ] || fail "selection to a line end ran: $(numbers '"e2"' '"e3"')"
[ "$(numbers '"e3"' '"e4"')" = "7 8 " ] || fail "Do to Bottom ran: $(numbers '"e3"' '"e4"')"

# A run that fails says the document's line it stopped at, after its return code, and puts the
# caret at that line's start: the saved file, and a selection whose lines count from the
# document's.
printf 'display 1\ndisplay 2\nfoo bar\ndisplay 3\n' > bad.do
run 'doedit bad.do' '@@ focus title:bad.do text' '@@ action doTx' 'display "a"' '@@ dump title:bad.do' \
    'doedit bad.do' '@@ press title:bad.do text 2 0' '@@ drag title:bad.do text 3 2' '@@ release title:bad.do text 3 2' \
    '@@ action runT' 'display "b"' '@@ dump title:bad.do'
[ "$(grep -m1 -B3 -xF '. display "a"' out.txt | tr '\n' '|')" = 'r(199);|error in line 3 of bad.do||. display "a"|' ] ||
    fail "the line of a failed run: $(grep -m1 -B3 -xF '. display "a"' out.txt | tr '\n' '|')"
[ "$(grep -B3 -xF '. display "b"' out.txt | head -2 | tr '\n' '|')" = 'r(199);|error in line 3 of bad.do|' ] ||
    fail "the line of a failed selection: $(grep -B3 -xF '. display "b"' out.txt | tr '\n' '|')"
has '. run (selection of bad.do)' "Run of a selection"
[ "$(grep -c '^@@ text: selection=20-20 ' out.txt)" -eq 2 ] || fail "the caret at the failed line: $(grep '^@@ text: selection' out.txt)"
# A nested do-file's failure: the inner file's line, then the line of each do that ran it; the
# inner file opens in an editor with the caret at that line.
printf 'display 1\n\ndo bad.do\n' > middle.do
printf 'display 0\ndo middle.do\n' > outer.do
run 'doedit outer.do' '@@ focus title:outer.do text' '@@ action doTx' 'display "c"' '@@ dump title:bad.do'
nested=$(grep -A1 '^error in line 3 of bad.do,' out.txt | tr '\n' ' ' | tr -s ' ')
[ "$nested" = 'error in line 3 of bad.do, run from line 3 of middle.do, run from line 2 of outer.do ' ] ||
    fail "the lines of a nested failure: '$nested'"
[ "$(grep -c '^@@ text: selection=20-20 ' out.txt)" -eq 1 ] || fail "the caret at the inner file's line: $(grep '^@@ text: selection' out.txt)"

# Saving: each line end is the end-of-line setting's, one after the last line and never a second;
# a new file is made under the umask; a file another editor shows is refused.
umask 022
run 'set eolchar unix' 'doedit' '@@ focus title:Untitled1.do text' '@@ type a' '@@ key Return' '@@ type b' \
    '@@ action svas' "@@ choose $work/y.do" 'set eolchar mac' '@@ focus title:y.do text' '@@ action svas' \
    "@@ choose $work/m.do" '@@ focus title:m.do text' '@@ key Ctrl+End' '@@ key Return' 'set eolchar unix' \
    '@@ focus title:m.do text' '@@ action svas' "@@ choose $work/e.do" '@@ validate save' \
    'doedit t.do' 'doedit' '@@ focus title:Untitled2.do text' '@@ type x' '@@ action svas' "@@ choose $work/t.do" \
    '@@ click modal OK' '@@ dump title:Untitled2.do'
[ "$(od -An -tx1 y.do | tr -d ' \n')" = "610a620a" ] || fail "unix line ends: $(od -An -tx1 y.do)"
[ "$(od -An -tx1 m.do | tr -d ' \n')" = "610d620d" ] || fail "mac line ends: $(od -An -tx1 m.do)"
[ "$(od -An -tx1 e.do | tr -d ' \n')" = "610a620a" ] || fail "ending line end doubled: $(od -An -tx1 e.do)"
[ "$(stat -c %a y.do)" = 644 ] || fail "mode of a new file: $(stat -c %a y.do)"
has '@@ validate save enabled=0 "Save"' "Save after Save As"
grep -q '^@@ shown alert "There is a window with that file already open!"' out.txt || fail "file shown by another editor"
[ "$(cat t.do)" = 'display 6*7' ] || fail "the other editor's file was written"
# A file saved over, by Save or by Save As, keeps its mode.
printf 'display 1\n' > k1.do
printf 'display 2\n' > k2.do
chmod 640 k1.do k2.do
run 'doedit k1.do' '@@ focus title:k1.do text' '@@ type x' '@@ action save' '@@ focus title:k1.do text' '@@ action svas' \
    "@@ choose $work/k2.do"
[ "$(cat k1.do k2.do)" = $'xdisplay 1\nxdisplay 1' ] || fail "saved over: $(cat k1.do k2.do)"
[ "$(stat -c %a k1.do k2.do | tr '\n' ' ')" = "640 640 " ] || fail "modes of files saved over: $(stat -c %a k1.do k2.do)"

# Titles: the counter counts every new document; an open file is brought forward; a later editor
# stands 20 pixels right and down; the Do-file Windows items follow the editors.
run 'doedit' '@@ close title:Untitled1.do' 'doedit' '@@ close title:Untitled2.do' 'doedit' 'doedit t.do' \
    '@@ dump title:Untitled3.do' '@@ dump title:t.do' 'doedit t.do' 'doedit' '@@ dump menu Window>Do-file Editor' \
    '@@ close title:t.do' '@@ dump menu Window>Do-file Editor' '@@ close title:Untitled3.do' '@@ close title:Untitled5.do' \
    '@@ dump menu Window>Do-file Editor'
# frame NAME: the first dumped frame of the window, as "x y".
frame() { grep -m1 "^@@ window \"$1\"" out.txt | sed 's/.* frame=\([0-9-]*\),\([0-9-]*\),.*/\1 \2/'; }
read -r x3 y3 <<< "$(frame Untitled3.do)"
read -r xt yt <<< "$(frame t.do)"
[ -n "$x3" ] || fail "third untitled title"
[ "$((xt - x3)) $((yt - y3))" = "20 20" ] || fail "second editor's place: $x3,$y3 then $xt,$yt"
[ "$(grep -c '^@@ window "t.do"' out.txt)" -eq 1 ] || fail "the open file made a second editor"
items=$(grep '^@@ item ' out.txt | sed 's/^@@ item //' | tr '\n' '|')
want='"New Do-file"|"" separator|"Untitled3.do"|"t.do"|"Untitled5.do"|"New Do-file"|"" separator|"Untitled3.do"|'
want+='"Untitled5.do"|"New Do-file"|'
[ "$items" = "$want" ] || fail "Do-file Windows items: $items"

# Closing a changed editor asks; Cancel keeps it and exit is refused; Don't Save lets it go.
run 'doedit' '@@ focus title:Untitled1.do text' '@@ type x' '@@ close title:Untitled1.do' '@@ click modal Cancel' \
    'exit' '@@ click modal Cancel' 'display "kept"' '@@ dump title:Untitled1.do' 'exit' '@@ click modal "Don'"'"'t Save"'
grep -q '^@@ shown alert "Do-file has been changed but not saved\.' out.txt || fail "the save question"
grep -q '^@@ shown alert "Do-file has been changed but not saved\..* "Your changes to \\"Untitled1.do\\" will be lost' out.txt ||
    fail "the save question names its document: $(grep '^@@ shown alert "Do-file' out.txt | head -1)"
has 'r(1);' "exit refused"
has 'kept' "running on after exit was refused"
grep -q '^@@ window "Untitled1.do" visible=1' out.txt || fail "editor kept"
[ "$rc" -eq 0 ] && [ "$(grep -c '^r(1);$' out.txt)" -eq 1 ] || fail "exit after Don't Save: rc=$rc"
grep -q "^@@ answered \"Don't Save\"" out.txt || fail "Don't Save answered"

# Find and replace. Each run starts from the default options (Wrap Around and Search Backwards off).
prefs_off() { rm -rf "$XDG_CONFIG_HOME"; }
# sel: the selections dumped, in order.
sel() { sed -n 's/^@@ text: selection=\([0-9]*-[0-9]*\) .*/\1/p' out.txt | tr '\n' ' '; }
printf 'abc abc' > f.do
printf 'xab' > x.do
prefs_off
# The Find submenu's keys reach the editor: Ctrl+F opens the dialog, Ctrl+G finds the next one.
run 'doedit f.do' '@@ focus title:f.do text' '@@ key Ctrl+F' '@@ set find 5 abc' '@@ click find 1' '@@ focus title:f.do text' \
    '@@ key Ctrl+G' '@@ dump title:f.do'
has '@@ shown dialog "Find" "" buttons=""' "Ctrl+F in the editor"
[ "$(sel)" = "4-7 " ] || fail "Ctrl+G after Find: $(sel)"
prefs_off
run 'doedit f.do' '@@ focus title:f.do text' '@@ key Ctrl+End' '@@ action find' '@@ set find 5 abc' '@@ click find 1' \
    '@@ dump title:f.do' '@@ focus title:f.do text' '@@ action find' '@@ click find 8' '@@ click find 1' \
    '@@ dump title:f.do' '@@ focus title:f.do text' '@@ action fndN' '@@ dump title:f.do' \
    '@@ focus title:f.do text' '@@ action fndN 1' '@@ dump title:f.do' \
    'doedit x.do' '@@ focus title:x.do text' '@@ key Right Right' '@@ action find' '@@ set find 5 ab' \
    '@@ click find 1' '@@ dump title:x.do' '@@ focus title:f.do text' '@@ key Home Shift+Right Shift+Right' \
    '@@ action fndS' '@@ dump title:f.do'
[ "$(sel)" = "7-7 0-3 4-7 0-3 1-3 4-6 " ] || fail "find: selections $(sel)"
[ "$(grep -c '^@@ beep$' out.txt)" -eq 1 ] || fail "find without wrapping beeps once"
grep -q '^@@ shown alert "No more occurrences"' out.txt || fail "find past the last match without wrapping says nothing"

printf 'aaa' > a.do
printf 'aaa' > b.do
printf 'xay' > c.do
prefs_off
run 'doedit a.do' '@@ focus title:a.do text' '@@ action rplc' '@@ set find 5 a' '@@ set find 6 aa' '@@ click find 8' \
    '@@ click find 4' '@@ click modal OK' '@@ click modal OK' '@@ focus title:a.do text' '@@ validate undo' \
    '@@ dump title:a.do' 'display "backwards"' \
    'doedit b.do' '@@ focus title:b.do text' '@@ key Ctrl+End' '@@ action rplc' '@@ click find 8' '@@ click find 9' \
    '@@ click find 4' '@@ click modal OK' '@@ click modal OK' '@@ dump title:b.do' \
    'doedit c.do' '@@ focus title:c.do text' '@@ action rplc' '@@ click find 9' '@@ click find 4' '@@ click modal OK' \
    '@@ click modal OK' '@@ dump title:c.do'
has '@@ text[1]: aaaaaa' "Replace All of a by aa"
has '@@ shown alert "3 changes made" "" buttons="OK"' "count of changes"
has '@@ validate undo enabled=0 "Can'"'"'t Undo"' "Replace All is not undo-able"
[ "$(sed -n '/^\. display "backwards"/,$p' out.txt | grep -c '^@@ text\[1\]: aaaaaa$')" -eq 1 ] || fail "backwards Replace All"
has '@@ shown alert "1 change made" "" buttons="OK"' "one change"
has '@@ text[1]: xaay' "one replacement"
grep -q '^@@ shown alert "Replace All is not undo-able' out.txt || fail "Replace All warning"
# Replace All ends with a beep, before the count; the last replacement stays selected.
first=$(sed -n '1,/^\. display "backwards"$/p' out.txt)
# after: the output after the warning of Replace All (which beeps itself).
after() { sed -n '/^@@ shown alert "Replace All is not undo-able/,$p' <<< "$1" | sed 1d; }
[ "$(after "$first" | grep -c '^@@ beep$')" -eq 1 ] || fail "Replace All's beep"
after "$first" | grep -A1 '^@@ beep$' | grep -q '^@@ shown alert "3 changes made"' || fail "beep before the count"
grep -q '^@@ text: selection=4-6 ' <<< "$first" || fail "the last replacement selected"

# Replace All that finds nothing: a beep, no count, the text and its undo as they were. More than
# 255 replacements are counted in full.
printf 'xyz' > n.do
awk 'BEGIN { for (i = 0; i < 300; i++) print "q" }' > many.do
prefs_off
run 'doedit n.do' '@@ focus title:n.do text' '@@ type w' '@@ key Home' '@@ action rplc' '@@ set find 5 q' \
    '@@ set find 6 r' '@@ click find 4' '@@ click modal OK' '@@ focus title:n.do text' '@@ validate undo' \
    '@@ dump title:n.do' 'display "many"' \
    'doedit many.do' '@@ focus title:many.do text' '@@ action rplc' '@@ click find 8' '@@ click find 4' \
    '@@ click modal OK' '@@ click modal OK' '@@ dump title:many.do'
none=$(sed -n '1,/^\. display "many"$/p' out.txt)
[ "$(after "$none" | grep -c '^@@ beep$')" -eq 1 ] || fail "Replace All of nothing beeps once"
! grep -q 'change.* made' <<< "$none" || fail "Replace All of nothing counted"
grep -q '^@@ text: selection=0-0 changed=1 ' <<< "$none" || fail "Replace All of nothing moved or changed"
grep -qxF '@@ text[1]: wxyz' <<< "$none" || fail "Replace All of nothing changed the text"
grep -qxF '@@ validate undo enabled=1 "Undo Typing"' <<< "$none" || fail "Replace All of nothing cleared Undo"
has '@@ shown alert "300 changes made" "" buttons="OK"' "more than 255 replacements"
[ "$(grep -c '^@@ text\[[0-9]*\]: r$' out.txt)" -eq 300 ] || fail "300 replacements"

# Go to Line: past the end goes to the last line; below 1 or not a number to the first.
seq 1 120 | sed 's/^/display /' | head -c -1 > l.do
prefs_off
run 'doedit l.do' '@@ focus title:l.do text' '@@ action gtln' '@@ dump goto' '@@ set goto 3 9999' '@@ click goto 1' \
    '@@ dump title:l.do' '@@ focus title:l.do text' '@@ action gtln' '@@ set goto 3 zz' '@@ click goto 1' '@@ dump title:l.do'
has '@@ 4: "of 120" bounds=140,14,250,36' "Go to Line's count"
h=$(height)
has "@@ 200: \"Line:   120\" bounds=0,$((h - 15)),$(indicator),$h" "line indicator after Go to Line"
grep -q '^@@ text: selection=0-0 ' out.txt || fail "Go to Line with text"

# Text operations.
printf 'a\n\nc\n' > sr.do
printf '\tx\n  y\n      z' > sl.do
printf 'abC\nABc\naB\n' > cc.do
printf 'f(x[1])\n((a))' > br.do
printf 'a\nb\nc\n' > three.do
prefs_off
run 'doedit sr.do' '@@ focus title:sr.do text' '@@ key Shift+Down Shift+Down Shift+Right' '@@ action shfR' \
    '@@ dump title:sr.do' '@@ action delL' \
    'doedit sl.do' '@@ focus title:sl.do text' '@@ action sall' '@@ action shfL' '@@ dump title:sl.do' \
    'doedit cc.do' '@@ focus title:cc.do text' '@@ key Shift+Right Shift+Right Shift+Right' '@@ action chCa' \
    '@@ key Down Home Shift+Right Shift+Right Shift+Right' '@@ action chCa' '@@ key Down Home Shift+Right Shift+Right' \
    '@@ action chCa' '@@ key Home' '@@ action chCa' \
    '@@ key Ctrl+End' '@@ action chCa' '@@ dump title:cc.do' \
    'doedit br.do' '@@ focus title:br.do text' '@@ key Right' '@@ action mtch' '@@ dump title:br.do' \
    '@@ key Down Home Right Shift+Right Shift+Right Shift+Right' '@@ action blnc' '@@ dump title:br.do' \
    'doedit' '@@ focus title:Untitled6.do text' '@@ dump title:Untitled6.do' \
    'doedit three.do' '@@ focus title:three.do text' '@@ key Ctrl+End' '@@ dump title:three.do'
# The toolbar and the text stand below the window's menu bar.
mb=$(menubar)
[ "${mb:-0}" -gt 10 ] || fail "the editor's menu bar: $(grep '^@@ menubar' out.txt | head -1)"
mb=${mb:-0}
h=$(height)
has "@@ text: focus \"\\ta\\n\\t\\n\\tc\\n\" bounds=4,$((41 + mb)),807,$((h - 18))" "Shift Right"
grep -q '^@@ text: selection=0-8 ' out.txt || fail "Shift Right keeps the lines selected"
[ "$(grep -c '^@@ beep$' out.txt)" -ge 1 ] || fail "Delete Line over two lines"
h=$(height sl.do)
has "@@ text: focus \"x\\ny\\n  z\" bounds=4,$((41 + mb)),807,$((h - 18))" "Shift Left"
h=$(height cc.do)
has "@@ text: focus \"ABC\\nabc\\nAB\\n\" bounds=4,$((41 + mb)),807,$((h - 18))" "Change Case"
grep -q '^@@ text: selection=6-6 ' out.txt || fail "Match"
grep -q '^@@ text: selection=8-13 ' out.txt || fail "Balance"
h=$(height sr.do)
has "@@ 200: \"Line:     1\" bounds=0,$((h - 15)),$(indicator),$h" "line number of an empty text"
h=$(height three.do)
has "@@ 200: \"Line:     4\" bounds=0,$((h - 15)),$(indicator),$h" "line number after the final line end"

# The command table: an empty document; Undo and Redo titles by kind; the Data Editor's modal state.
prefs_off
run 'doedit' '@@ focus title:Untitled1.do text' \
    '@@ validate save' '@@ validate svas' '@@ validate doTx' '@@ validate runT' '@@ validate dodn' '@@ validate vieT' \
    '@@ validate prnt' '@@ validate find' '@@ validate gtln' '@@ validate selL' '@@ validate chCa' '@@ validate cut ' \
    '@@ validate InSt' '@@ validate page' '@@ validate undo' \
    '@@ type x' '@@ validate undo' '@@ action undo' '@@ validate redo' '@@ validate undo' '@@ action redo' \
    'set obs 1' 'generate v = 1' 'edit' '@@ focus title:Untitled1.do text' '@@ validate doTx' \
    '@@ validate runT' '@@ validate find' '@@ validate save'
empty=$(grep '^@@ validate ' out.txt | head -15 | sed 's/^@@ validate \([a-zA-Z ]*\) enabled=\([01]\).*/\1\2/' | tr '\n' ' ')
[ "$empty" = "save0 svas0 doTx0 runT0 dodn0 vieT0 prnt0 find0 gtln0 selL0 chCa0 cut0 InSt1 page1 undo0 " ] ||
    fail "an empty document's commands: $empty"
has '@@ validate undo enabled=1 "Undo Typing"' "Undo after typing"
has '@@ validate redo enabled=1 "Redo Typing"' "Redo after undoing"
has '@@ validate undo enabled=0 "Can'"'"'t Undo"' "nothing left to undo"
has '@@ validate doTx enabled=0 "Do"' "Do while the Data Editor is open"
has '@@ validate runT enabled=0 "Run"' "Run while the Data Editor is open"
has '@@ validate find enabled=0 "Find…"' "Find while the Data Editor is open"
has '@@ validate save enabled=1 "Save"' "Save while the Data Editor is open"

# Sizing in whole lines and columns, at least 440 by 200; auto-indentation; Home and End.
printf '    x = 1' > ind.do
prefs_off
run 'doedit ind.do' '@@ focus title:ind.do text' '@@ dump title:ind.do' '@@ key End' '@@ key Return' '@@ type y' \
    '@@ key Ctrl+Home' '@@ key Return' '@@ dump title:ind.do'
read -r cw lh <<< "$(sed -n 's/^@@ text: cell=\([0-9.]*\),\([0-9]*\)$/\1 \2/p' out.txt | head -1)"
h=$(height ind.do)
has "@@ text: focus \"\\n    x = 1\\n    y\" bounds=4,$((41 + mb)),807,$((h - 18))" "auto-indentation"
# The frame around the text: 22 across, 59 down with the large toolbar, and the menu bar.
w80=$(awk -v c="$cw" 'BEGIN { printf "%d", 22 + 80 * c + 0.999 }')
h24=$((59 + mb + 24 * lh + lh / 2))
run 'doedit ind.do' "@@ resize title:ind.do $w80 $h24" '@@ dump dosize' '@@ dump title:ind.do' \
    '@@ resize title:ind.do 100 100' '@@ dump title:ind.do' "@@ resize title:ind.do 613 $((59 + mb + 10 * lh + 3))" \
    '@@ dump title:ind.do'
has '@@ size: "80 x 25" bounds=0,0,60,20' "size indicator"
sizes=$(sed -n 's/^@@ window "ind.do" .* frame=[0-9-]*,[0-9-]*,\([0-9]*\),\([0-9]*\)$/\1 \2/p' out.txt)
while read -r w h; do
    [ "$w" -ge 440 ] && [ "$h" -ge 200 ] || fail "smaller than 440 by 200: $w x $h"
    awk -v w="$w" -v c="$cw" 'BEGIN { n = int((w - 22) / c); exit !(w - 22 - n * c < 1) }' || fail "part column: $w"
    [ $(((h - 59 - mb) % lh)) -eq 0 ] || fail "part line: $h"
done <<< "$sizes"

# Printing to a PDF: a page range within the document's pages, each page's header with the page
# number at the right and the file's path at the left; an untitled document shows its title.
seq 1 100 | sed 's/^/display /' > p.do
prefs_off
run 'doedit p.do' '@@ focus title:p.do text' '@@ action prnt' "@@ print $work/p.pdf 2 9" \
    'doedit' '@@ focus title:Untitled2.do text' '@@ type display 1' '@@ action prnt' "@@ print $work/u.pdf" 'display "done"'
{ pdftotext -layout p.pdf - | tr -d "\f" > p.txt && pdftotext -layout u.pdf - | tr -d "\f" > u.txt; } || fail "no PDF"
[ "$(grep -c 'Page: ' p.txt)" -eq 2 ] || fail "pages printed: $(grep 'Page: ' p.txt | tr '\n' '|')"
grep -qE "^$work/p\.do +Page:   2\$" p.txt || fail "page 2's header: $(head -2 p.txt)"
grep -qE "^$work/p\.do +Page:   3\$" p.txt || fail "page 3's header"
grep -q '^display 100$' p.txt || fail "the last line printed"
! grep -q '^display 1$' p.txt || fail "page 1 printed"
grep -qE '^Untitled2\.do +Page:   1$' u.txt || fail "an untitled document's header: $(head -2 u.txt)"
# On the printer defaults' page, the text within its margins of an inch and the header lines in the
# top margin, half an inch or more from the paper's edge.
read -r size l t r b <<< "$(pdf_margins p.pdf)"
[ "$size" = 612x792 ] && [ "$l" -ge 72 ] && [ "$t" -ge 36 ] && [ "$r" -ge 72 ] && [ "$b" -ge 72 ] ||
    fail "the do-file's page and margins: $size $l $t $r $b"
read -r size l t r b <<< "$(pdf_margins p.pdf '^display$')"
[ "$t" -ge 72 ] || fail "the do-file's text within the top margin: $t"

# Open Recent Do-file: opened and saved files join it, it is kept from run to run, and choosing an
# entry opens the file in an editor.
prefs_off
run 'doedit t.do' 'doedit eight.do' '@@ dump menu File>Open Recent Do-file'
run '@@ dump menu File>Open Recent Do-file' "@@ menu File>Open Recent Do-file>$work/t.do" 'display "opened"' \
    '@@ dump title:t.do'
has "@@ item \"$work/eight.do\"" "recent do-files kept"
grep -A1 "^@@ item \"$work/eight.do\"" out.txt | grep -qxF "@@ item \"$work/t.do\"" || fail "recent order"
grep -q '^@@ window "t.do" visible=1' out.txt || fail "opening a recent do-file"

# Keys and the window: Control-arrows scroll without moving the caret, Page Down pages, Control-End
# goes to the end; the toolbar's contextual menu switches the icon size; zoom twice comes back; the
# Print menu lists the editor.
seq 1 100 | sed 's/^/display /' > k.do
prefs_off
run 'doedit k.do' '@@ focus title:k.do text' '@@ key Down Down' '@@ key Meta+Down Meta+Down' '@@ dump title:k.do' \
    '@@ key PageDown' '@@ key Meta+End' '@@ dump title:k.do' '@@ context title:k.do TOOL > Small Toolbar' \
    '@@ dump title:k.do' '@@ action zoom' '@@ dump title:k.do' '@@ action zoom' '@@ dump title:k.do' \
    '@@ dump menu File>Print'
[ "$(sed -n 's/^@@ text: selection=\([0-9-]*\) .*/\1/p' out.txt | head -2 | tr '\n' ' ')" = "20-20 1092-1092 " ] ||
    fail "the caret under Control-arrows and Control-End"
bars=$(sed -n 's/^@@ 2000: "\([0-9]*\)\/.*/\1/p' out.txt | head -2 | tr '\n' ' ')
read -r v1 v2 <<< "$bars"
[ "$v1" = 2 ] && [ "$v2" -gt 2 ] || fail "scrolling by Control-arrows and Page Down: $bars"
grep -q "^@@ 1012: .* bounds=389,$((1 + mb)),413,$((25 + mb))\$" out.txt || fail "small toolbar buttons"
frames=$(sed -n 's/^@@ window "k.do" .* frame=\(.*\)$/\1/p' out.txt | tr '\n' ' ')
read -r f1 f2 f3 f4 f5 <<< "$frames"
[ "$f3" = "$f1" ] && [ "$f4" != "$f3" ] && [ "$f5" = "$f3" ] || fail "zoom and back: $frames"
has '@@ item "Do-file (k.do)"' "the Print menu's editor entry"

# Revert discards the changes after asking; Insert File puts a file at the caret.
printf 'display 1\n' > rv.do
printf 'inserted\n' > ins.do
prefs_off
run 'doedit rv.do' '@@ focus title:rv.do text' '@@ type x' '@@ action rvrt' '@@ click modal Yes' \
    '@@ focus title:rv.do text' '@@ action InSt' "@@ choose $work/ins.do" '@@ dump title:rv.do'
grep -q '^@@ shown alert "Discard all changes to Do-file and revert to saved file?"' out.txt || fail "revert question"
grep -qE '^@@ text: (focus )?"inserted\\ndisplay 1\\n" bounds=' out.txt || fail "revert and insert"
[ "$(grep -c '^@@ text: selection=0-0 changed=[1-9]' out.txt)" -eq 1 ] || fail "insert marks the document changed"
# After Revert one editor shows the saved text unchanged and closes without a question. When the
# file has gone, Revert keeps the edits and the document changed. A text emptied and saved leaves
# an empty file.
printf 'display 2\n' > rv2.do
printf 'display 3\n' > gone.do
printf 'display 4\n' > em.do
prefs_off
run 'doedit rv2.do' '@@ focus title:rv2.do text' '@@ type x' '@@ action rvrt' '@@ click modal Yes' \
    '@@ dump title:rv2.do' '@@ close title:rv2.do' 'display "reverted"' \
    'doedit gone.do' '@@ focus title:gone.do text' '@@ type x' "erase \"$work/gone.do\"" '@@ focus title:gone.do text' \
    '@@ action rvrt' '@@ click modal Yes' '@@ dump title:gone.do' '@@ close title:gone.do' '@@ click modal Cancel' \
    'display "kept"' 'doedit em.do' '@@ focus title:em.do text' '@@ action sall' '@@ key Delete' '@@ action save' \
    '@@ validate save'
reverted=$(sed -n '1,/^\. display "reverted"$/p' out.txt)
[ "$(grep -c '^@@ window "rv2.do"' <<< "$reverted")" -eq 1 ] || fail "one editor after Revert"
grep -qE '^@@ text: (focus )?"display 2\\n" bounds=' <<< "$reverted" || fail "Revert's text"
grep -q '^@@ text: selection=0-0 changed=0 ' <<< "$reverted" || fail "unchanged after Revert"
! grep -q '^@@ shown alert "Do-file has been changed' <<< "$reverted" || fail "asked after Revert"
kept=$(sed -n '/^\. display "reverted"$/,/^\. display "kept"$/p' out.txt)
[ "$(grep -c '^@@ shown alert "Discard all changes' <<< "$kept")" -eq 1 ] || fail "Revert of a gone file not asked"
grep -qE '^@@ text: (focus )?"xdisplay 3\\n" bounds=' <<< "$kept" || fail "Revert of a gone file lost the edits"
grep -q '^@@ shown alert "Do-file has been changed' <<< "$kept" || fail "a gone file's edits closed without a question"
grep -q '^@@ window "gone.do" visible=1' <<< "$kept" || fail "a gone file's editor"
[ -f em.do ] && [ ! -s em.do ] || fail "an emptied text saved: $(od -An -tx1 em.do)"
has '@@ validate save enabled=0 "Save"' "an emptied text saved is unchanged"

# Preview: a changed untitled document must be saved first; a saved one shows in a Viewer. The
# temporary file of do and run goes when an editor closes.
prefs_off
run 'cmdlog using cmds.txt' 'doedit' '@@ focus title:Untitled1.do text' '@@ type display 5' '@@ action vieT' '@@ choose cancel' \
    '@@ click modal OK' '@@ focus title:Untitled1.do text' '@@ action doTx' 'display "ran"' \
    '@@ close title:Untitled1.do' '@@ click modal "Don'"'"'t Save"' 'display "closed"' 'doedit t.do' \
    '@@ focus title:t.do text' '@@ action vieT' '@@ dump key' 'display "previewed"'
grep -q '^@@ shown alert "File must be saved before previewing!"' out.txt || fail "preview of an unsaved document"
tmp=$(sed -n 's/^do "\(.*SD[0-9]*\.000000\)"$/\1/p' cmds.txt)
[ -n "$tmp" ] && [ ! -e "$tmp" ] || fail "temporary file left after closing: $tmp"
grep -qF "@@ window \"Viewer (#1) [view \\\"$work/t.do\\\"]\"" out.txt || fail "preview in a Viewer"
# A failed write keeps the document changed and says so.
prefs_off
run 'doedit' '@@ focus title:Untitled1.do text' '@@ type display 9' '@@ fault write 1' '@@ action svas' \
    "@@ choose $work/fw.do" '@@ click modal OK' '@@ focus title:Untitled1.do text' '@@ validate save'
grep -q '^@@ shown alert "Unable to write do-file!"' out.txt || fail "failed write's alert"
has '@@ validate save enabled=1 "Save"' "document still changed after a failed write"
[ ! -e fw.do ] || fail "a failed write left a file"

# Picture: the line indicator shows its number whole (its right half changes from line 1 to line
# 4), and the horizontal scroll bar starts where it ends.
printf 'display 3\ndisplay 4\ndisplay 5\ndisplay 6\n' > four.do
prefs_off
run 'doedit four.do' '@@ focus title:four.do text' '@@ dump title:four.do' '@@ shot title:four.do l1.ppm' \
    '@@ key Down Down Down' '@@ shot title:four.do l4.ppm'
lw=$(indicator)
bar=$(sed -n 's/^@@ 2001: .* bounds=\([0-9]*\),.*/\1/p' out.txt | head -1)
[ -n "$lw" ] && [ "$bar" = "$lw" ] || fail "the scroll bar beside the line indicator: $bar, $lw"
box=$(sed -n 's/^@@ 200: "Line:     1" bounds=\([0-9,]*\)$/\1/p' out.txt)
python3 - l1.ppm l4.ppm "$box" <<'PY' || fail "picture of the line indicator"
import sys
def image(name):
    parts = open(name, "rb").read().split(b"\n", 3)
    w, h = map(int, parts[1].split())
    return w, parts[3]
w, a = image(sys.argv[1])
b = image(sys.argv[2])[1]
x0, y0, x1, y1 = map(int, sys.argv[3].split(","))
mid = (x0 + x1) // 2
changed = sum(1 for y in range(y0, y1) for x in range(mid, x1) if a[(y * w + x) * 3] != b[(y * w + x) * 3])
assert changed > 5, "the line number does not show"
PY

finish
