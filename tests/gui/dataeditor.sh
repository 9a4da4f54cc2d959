#!/usr/bin/env bash
# The Data Editor of nexum64: the commands, typing, closing, the buttons, copy and paste, the
# properties panel, what is refused while it is open, its preferences and its picture.
source "$(dirname "$0")/lib.sh"
data=('set obs 3' 'gen x = _n')
closeq='@@ shown sheet "Do you want to accept the changes you made to your data?" "Click Accept Changes to accept changes to data and exit editor.\n\nClick Don'"'"'t Exit to continue working in editor.\n\nClick Discard Changes to discard changes to data and exit editor." buttons="Accept Changes|Don'"'"'t Exit|Discard Changes"'

# Typing into the empty column makes a variable; Discard Changes restores the data as preserved.
run "${data[@]}" 'edit' '@@ key Right' '@@ type 5' '@@ key Return' '@@ close dataeditor' '@@ click modal "Discard Changes"' \
    'capture confirm new variable var2' 'display "rc " _rc'
has '- preserve' "autoPreserve"
has '- gen byte var2 = 5 in 1' "typed cell"
has "$closeq" "closing question"
has '- restore' "discard"
has 'rc 0' "var2 gone after discard"

data_editor_edits 2

# The Variables window follows the editor while it is open: a new variable, a label applied.
run "${data[@]}" 'edit' '@@ key Right' '@@ type 5' '@@ key Return' '@@ dump variables' '@@ dclick dataeditor grid 1,1' \
    '@@ set props 3 Weight' '@@ click props apply' '@@ dump variables' '@@ close dataeditor' '@@ click modal "Accept Changes"'
has '@@ table[2]: var2 |  | byte | %8.0g' "a new variable in the Variables window while editing"
has '@@ table[1]: x | Weight | float | %9.0g' "a label in the Variables window while editing"

# Accept Changes keeps a new variable; so does closing an editor that had no snapshot.
run "${data[@]}" 'edit' '@@ key Right' '@@ type 5' '@@ key Return' '@@ close dataeditor' '@@ click modal "Accept Changes"' \
    'capture confirm new variable var2' 'display "rc " _rc' 'clear' 'edit' '@@ type 3' '@@ key Tab' '@@ type 4' \
    '@@ key Return' '@@ close dataeditor' 'display c(k) " " var2[1]'
has 'rc 110' "accept keeps var2"
has '2 4' "an empty dataset's new variables stay"

# Don't Exit keeps the editor; Accept Changes keeps the data. Tab at the last variable wraps to
# the next row when there are several observations.
run "${data[@]}" 'edit' '@@ key Tab' '@@ dump dataeditor' '@@ type 7' '@@ key Return' '@@ close dataeditor' \
    '@@ click modal "Don'"'"'t Exit"' '@@ dump dataeditor' '@@ close dataeditor' '@@ click modal "Accept Changes"' \
    'display x[2]'
has '@@ grid: cursor=2,1 selection=none' "tab wraps"
has '- replace x = 7 in 2' "typed over"
[ "$(grep -c '^@@ grid: cursor=' out.txt)" -eq 2 ] || fail "don't exit: editor gone"
has '7' "accept keeps the change"

# Closing without a change asks nothing; an arrow stores nothing; Escape reloads the cell.
run "${data[@]}" 'edit' '@@ type 9' '@@ key Down' '@@ key Up' '@@ type 8' '@@ key Escape' '@@ dump dataeditor' \
    '@@ close dataeditor' 'display x[1]'
lacks "$closeq" "no change, no question"
grep -q '^@@ entry: [a-z,]* *"1" ' out.txt || fail "escape reloads the stored contents"
lacks '- replace x = 9 in 1' "arrow stores nothing"

# The row after the last observation makes an observation.
run "${data[@]}" 'edit' '@@ key Down' '@@ key Down' '@@ key Down' '@@ type 4' '@@ key Return' '@@ close dataeditor' \
    '@@ click modal "Accept Changes"' 'display _N " " x[4]'
has '- set obs 4' "new observation"
has '- replace x = 4 in 4' "new observation's cell"
has '4 4' "kept"

# Commands: errors open nothing; abbreviations; browse refuses typing and shows labels in blue.
run "${data[@]}" 'edit if x > 5' 'browse, foo' 'ed' '@@ close dataeditor' 'br' '@@ dump dataeditor' '@@ close dataeditor' \
    'label define yn 1 "Yes"' 'label values x yn' 'browse' '@@ type 4' '@@ key Return' '@@ setclipboard "5\t6\n"' '@@ action paste:' '@@ dump dataeditor' \
    '@@ close dataeditor' 'browse, nolabel' '@@ dump dataeditor' '@@ close dataeditor'
has 'r(2000);' "edit if none"
has 'option foo not allowed' "browse, foo"
has 'r(198);' "browse, foo"
grep -q '^@@ window "Browse" visible=1' out.txt || fail "br opens the browser"
has '@@ grid[1]: Yes' "labels shown"
has '@@ grid colors[1]: #0000ff' "label colour"
has '@@ grid[1]: 1' "nolabel shows codes"
lacks '- replace x = 4 in 1' "browse refuses typing"
lacks '(2 vars, 1 obs pasted into editor)' "browse refuses a paste"

# While it is open: no quitting, the toolbar's buttons off, and on again after; the Window menu's
# item only brings it forward.
run "${data[@]}" 'edit' '@@ action quitNexum:' '@@ click modal OK' '@@ dump toolbar' '@@ validate showDataBrowser:' \
    '@@ action showDataBrowser:' '@@ close dataeditor' '@@ dump toolbar'
has '@@ validate showDataBrowser: enabled=1 "Data Browser"' "window menu item while open"
lacks '. browse' "the item submits nothing while the editor is open"
has '@@ shown alert "Unable to exit Nexum." "You must close the Data Editor before exiting Nexum." buttons="OK"' "quit"
for tag in 1 2 4 10 12; do
    [ "$(grep -c "^@@ $tag: disabled" out.txt)" -eq 1 ] || fail "toolbar button $tag while open"
done

# Buttons: far left, sort (no data change), hide, the Delete sheet, the filtered views.
run "${data[@]}" 'gen y = 10 - _n' 'edit' '@@ key Right' '@@ click dataeditor 4' '@@ click dataeditor 3' '@@ dump dataeditor' \
    '@@ close dataeditor' 'describe' 'edit' '@@ click dataeditor 7' '@@ dump modal' '@@ click modal "Cancel"' '@@ close dataeditor' \
    'edit in 1/2' '@@ click dataeditor 7' '@@ dump modal' '@@ click modal "Cancel"' '@@ close dataeditor' 'edit if x >= 2' \
    '@@ dump dataeditor' '@@ close dataeditor' 'describe' 'edit' '@@ key Right' '@@ click dataeditor 4' '@@ click dataeditor 6' \
    '@@ close dataeditor' 'describe'
has '- sort x' "sort"
lacks "$closeq" "sort is no data change"
order() { grep -E '^[a-z0-9]+ +(float|byte|int|long|double|str[0-9]+) ' out.txt | awk '{print $1}' | tr '\n' ' '; }
[ "$(order)" = "y x y x y x " ] || fail "far left reorders at close; hidden and filtered views keep it: $(order)"
has '@@ shown sheet "Delete variable y|Delete observation 1|Delete all 1 obs. where y == 9" "" buttons="OK|Cancel"' "delete sheet"
grep -q '^@@ 3.2: checked "Delete all' out.txt || fail "no selection: the conditional delete first"
has '@@ shown sheet "Delete variable y|Delete observation 1|Conditional delete not available when data is filtered" "" buttons="OK|Cancel"' "filtered delete"
grep -q '^@@ 3.2: disabled "Conditional delete' out.txt || fail "filtered: the conditional delete disabled"
grep -q '^@@ 3.0: checked,focus "Delete variable' out.txt || fail "filtered: delete variable selected"
has '@@ grid[2]: 8 | 2' "filtered stub"
grep -q '^@@ grid\[3\]: ' out.txt || fail "filtered stub 3"
grep -q '^@@ grid\[1\]: ' <(sed -n '/edit if x >= 2/,$p' out.txt) && fail "filtered view shows observation 1"

# A drag below the grid scrolls and extends the selection.
run 'set obs 100' 'gen x = _n' 'browse' '@@ mouse dataeditor grid press 120 40' '@@ mouse dataeditor grid move 120 500' \
    '@@ mouse dataeditor grid move 120 520' '@@ mouse dataeditor grid release 120 520' '@@ dump dataeditor' '@@ close dataeditor'
grep -q '^@@ grid: cursor=[0-9]*,1 selection=1,1,[0-9]*,1$' out.txt || fail "drag selection: $(grep '^@@ grid: cursor' out.txt)"
grep -q '^@@ grid\[1\]: ' out.txt && fail "a drag below the grid scrolls"

# Delete of the cursor's observation.
run "${data[@]}" 'edit' '@@ key Down' '@@ click dataeditor 7' '@@ click modal "Delete observation 2"' '@@ click modal "OK"' \
    '@@ close dataeditor' '@@ click modal "Accept Changes"' 'count'
has '- drop in 2' "drop observation"
grep -qx ' *2' out.txt || fail "two left"

# Copy and paste.
run "${data[@]}" 'label define yn 1 "Yes"' 'label values x yn' 'edit' '@@ key Right' '@@ type 5' '@@ key Return' \
    '@@ select dataeditor grid 1,1,2,2' '@@ action copy:' '@@ clipboard' '@@ setclipboard "1\t2\n3\t4\n"' '@@ action paste:' \
    '@@ click modal OK' '@@ select dataeditor grid 2,1,2,1' '@@ action paste:' '@@ dump dataeditor' '@@ setclipboard "77"' \
    '@@ action paste:' '@@ dump dataeditor' '@@ close dataeditor' '@@ click modal "Accept Changes"'
has '@@ clipboard "x\tvar2\nYes\t5\n2\t\n"' "copy with names and labels"
has '@@ shown alert "You cannot paste into a selection!" "Please click on the top left cell of the area to which you wish to paste." buttons="OK"' "paste into a selection"
has '(2 vars, 2 obs pasted into editor)' "paste"
has '@@ grid[3]: 3 | 4' "pasted from row 2"
grep -q '^@@ entry: [a-z,]* *"77" ' out.txt || fail "a single value pastes into the cell editor"

# A paste into a filtered view goes into the observations its rows show.
run 'set obs 4' 'gen x = _n' 'gen y = 0' 'edit if mod(x,2) == 0' '@@ key Right' '@@ setclipboard "7\n8\n"' '@@ action paste:' \
    '@@ close dataeditor' '@@ click modal "Accept Changes"' 'display y[1] y[2] y[3] y[4]'
has '0708' "paste through the filtered view's rows"

# The properties panel.
run "${data[@]}" 'label define yn 1 "Yes"' 'label values x yn' 'edit' '@@ dclick dataeditor grid 1,1' '@@ dump props' \
    '@@ click props apply' '@@ set props 2 1y' '@@ click props apply' '@@ click modal OK' '@@ set props 2 y' \
    '@@ click props apply' '@@ set props 5 <None>' '@@ click props apply' '@@ close dataeditor' \
    '@@ click modal "Accept Changes"' 'describe'
grep -q '^@@ 2: [a-z,]* *"x" ' out.txt || fail "the panel shows the name"
has '@@ shown alert "1y is not a valid name\nNames are 1-32 characters long and start with\na letter or underscore" "" buttons="OK"' "bad name"
has '- rename x y' "rename"
has '- label values y ' "label detached"
[ "$(grep -c '^- ' out.txt)" -eq 3 ] || fail "unchanged apply prints nothing"

# The Edit menu acts on the cell editor's selected text: Cut, Copy and Select All are on and Copy
# copies it; in the browser Cut is off.
run "${data[@]}" 'edit' '@@ validate cut:' '@@ validate copy:' '@@ validate selectAll:' '@@ action copy:' '@@ clipboard' \
    '@@ close dataeditor' 'browse' '@@ validate cut:' '@@ close dataeditor'
for item in 'cut: enabled=1 "Cut"' 'copy: enabled=1 "Copy"' 'selectAll: enabled=1 "Select All"' 'cut: enabled=0 "Cut"'; do
    has "@@ validate $item" "the Edit menu with the cell's text selected"
done
has '@@ clipboard "1"' "Copy of the cell editor's text"

# The panel takes the keys while it is key: typing goes into its field and Return applies; its
# close box hides it and the editor is key again.
run "${data[@]}" 'edit' '@@ dclick dataeditor grid 1,1' '@@ focus props 3' '@@ type Weight' '@@ key Return' \
    '@@ dump props' '@@ close props' '@@ dump props' '@@ dump dataeditor' '@@ close dataeditor' 'describe'
has '- label var x "Weight"' "Return in the panel's field"
grep -q '^@@ 3: focus "Weight" ' out.txt || fail "the panel's field takes the keys: $(grep '^@@ \(3\|entry\):' out.txt)"
grep -q '^@@ window "Variable Properties" visible=0' out.txt || fail "the close box hides the panel"
grep -q '^@@ window "Data Editor" visible=1 key=1' out.txt || fail "the editor is key after the panel"
grep -q '^@@ entry: focus "1" ' out.txt || fail "the cell editor kept its text"

# Preferences at exit; components outside 0-255.
run 'exit, clear'
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
for kv in "autoPreserve 1" "includeVarName 1" "copyValueLabels 1" "always_show_varprop 0" "colstr_red 255" \
    "colstr_green 0" "colstr_blue 0" "collab_red 0" "collab_green 0" "collab_blue 255"; do
    grep -qx "Data_Editor $kv" "$prefs" || fail "preference $kv"
done
sed -i 's/^Data_Editor colstr_green 0$/Data_Editor colstr_green 300/; s/^Data_Editor colstr_red 255$/Data_Editor colstr_red 300/' "$prefs"
sed -i 's/^Data_Editor colstr_blue 0$/Data_Editor colstr_blue 9/' "$prefs"
run 'exit, clear'
grep -qx "Data_Editor colstr_red 255" "$prefs" || fail "colstr_red 300"
grep -qx "Data_Editor colstr_green 0" "$prefs" || fail "colstr_green 300"
grep -qx "Data_Editor colstr_blue 9" "$prefs" || fail "colstr_blue kept"

# The picture: header band, stub numbers, a string cell in red.
run 'set obs 2' 'gen s = "abc"' 'browse' '@@ shot dataeditor de.ppm' '@@ dump dataeditor' '@@ close dataeditor'
python3 - de.ppm <<'PY' || fail "picture of the Data Editor"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
def at(x, y):
    i = (y * w + x) * 3
    return px[i], px[i + 1], px[i + 2]
# The grid starts below the buttons and the cell editor (bounds of "grid" in the dump).
import re
dump = open("out.txt").read()
gx, gy, gr, gb = map(int, re.search(r'^@@ grid: "" bounds=(\d+),(\d+),(\d+),(\d+)', dump, re.M).groups())
band = at(gr - 4, gy + 3)
assert band[0] == band[1] == band[2] and 225 <= band[0] <= 240, f"header band {band}"
stub = [at(x, y) for x in range(gx, gx + 100) for y in range(gy + 25, gy + 70)]
assert any(p[0] < 120 and p[1] < 120 and p[2] < 120 for p in stub), "no stub numbers"
cells = [at(x, y) for x in range(gx + 100, gr) for y in range(gy + 25, gy + 70)]
assert any(p[0] > 180 and p[1] < 90 and p[2] < 90 for p in cells), "no red string cell"
PY

# Smaller text stops at 5 points.
sed -i 's/^Data_Editor fontsize .*/Data_Editor fontsize 6/' "$prefs"
run 'set obs 1' 'gen x = 1' 'edit' '@@ action makeTextSmallerAction:' '@@ action makeTextSmallerAction:' '@@ close dataeditor' \
    'exit, clear'
grep -qx "Data_Editor fontsize 5" "$prefs" || fail "text smaller: $(grep fontsize "$prefs")"
finish
