#!/usr/bin/env bash
# nexum-carbon's data windows through the test driver: the Data Editor, the Variables and Review
# windows and the variable-list pop-up.
source "$(dirname "$0")/lib.sh"
data=('set obs 3' 'gen x = _n')
exitq='@@ shown alert "Exit Data Editor:\r\rClick Accept Changes to accept changes to data and exit editor.\r\rClick Discard Changes to discard changes to data and exit editor.\r\rClick Don'"'"'t Exit to continue working in editor." "" buttons="Accept Changes|Don'"'"'t Exit|Discard Changes"'

# The commands: refusals open nothing; a repeated variable is one column; a filter's work
# variables go at close; a range shows its observations and rows below it add observations.
run "${data[@]}" 'browse if x > 100' 'edit, nosuch' 'edit x x' '@@ dump dataeditor' '@@ close dataeditor' \
    'browse if x > 0' '@@ close dataeditor' 'display c(k)' 'edit in 2/3' '@@ dump dataeditor' '@@ key Down' '@@ key Down' \
    '@@ type 9' '@@ key Return' '@@ dump dataeditor' '@@ close dataeditor' '@@ click modal "Accept Changes"' 'display _N " " x[4]'
has 'no observations' "if selecting nothing"
has 'r(2000);' "if selecting nothing"
has 'option nosuch not allowed' "bad option"
has 'r(198);' "bad option"
has '@@ grid names: x' "x x is one column"
has '1' "no work variables left"
has '@@ grid[2]: 2' "range rows"
sed -n '/^\. edit in 2\/3/,$p' out.txt | grep -q '^@@ grid\[1\]: ' && fail "range rows start at 2"
has '- replace x = 9 in 4' "typed below the range"
has '@@ grid[4]: 9' "the new observation joins the rows"
has '4 9' "kept"
grep -q '^@@ window "Data Editor" visible=1' out.txt || fail "edit's title"
# Below the window's menu bar, the buttons keep their 60 pixels at least, all alike as wide as the
# widest title needs, at their places: (width + 2) apart from 2, with gaps of 10 before Sort and
# Delete (30 there).
mb=$(sed -n 's/^@@ menubar: .*bounds=0,0,[0-9]*,\([0-9]*\)$/\1/p' out.txt | head -1)
[ "${mb:-0}" -gt 10 ] || fail "the Data Editor's menu bar: $(grep '^@@ menubar' out.txt)"
mb=${mb:-0}
bw=$(sed -n "s/^@@ 0: [a-z,]* *\"Preserve\" bounds=2,$((2 + mb)),\([0-9]*\),$((22 + mb))\$/\1/p" out.txt | head -1)
bw=$((${bw:-0} - 2))
[ "$bw" -ge 60 ] || fail "button width $bw"
for b in "0 Preserve 0" "1 Restore 0" "2 Sort 1" "6 Delete… 3"; do
    set -- $b
    left=$(((bw + 2) * $1 + 10 * $3 + 2))
    grep -q "^@@ $1: \"$2\" bounds=$left,$((2 + mb)),$((left + bw)),$((22 + mb))\$" out.txt ||
        fail "button $1 not at $left with width $bw below the menu bar"
done

data_editor_edits 1

# Typing: Return stores and moves down, an arrow stores nothing, letters in a numeric column are
# refused, the first empty column makes var2; Tab wraps with two observations, not with one.
run "${data[@]}" 'edit' '@@ key Down' '@@ type 5' '@@ key Return' '@@ type 6' '@@ key Up' '@@ type abc' '@@ key Return' \
    '@@ click modal OK' '@@ dump dataeditor' '@@ key Right' '@@ type 7' '@@ key Return' '@@ dump dataeditor' \
    '@@ close dataeditor' '@@ click modal "Discard Changes"' 'describe, short' 'display x[2] x[3]'
has '- replace x = 5 in 2' "Return stores"
lacks '- replace x = 6 in 3' "an arrow stores nothing"
lacks '- replace x = abc in 2' "letters stored"
has '@@ shown alert "No; x is a numeric variable" "" buttons="OK"' "letters refused"
has '@@ grid: cursor=3,1 selection=none' "Return moved down, the arrow too"
has '- gen byte var2 = 7 in 3' "first empty column"
has '@@ grid names: x | var2' "the new column's name"
has "$exitq" "the exit question"
has '- restore' "discard restores"
has '23' "discarded"
run 'set obs 30' 'gen x = _n' 'browse' '@@ key Ctrl+End' '@@ dump dataeditor' '@@ key Ctrl+Home' '@@ dump dataeditor' \
    '@@ close dataeditor'
has '@@ grid: cursor=30,1 selection=none' "Control-End: the last row"
has '@@ grid: cursor=1,1 selection=none' "Control-Home: the first row"
run 'set obs 1' 'gen x = 1' 'edit' '@@ key Tab' '@@ dump dataeditor' '@@ close dataeditor' 'set obs 2' 'edit' '@@ key Tab' \
    '@@ dump dataeditor' '@@ close dataeditor'
has '@@ grid: cursor=1,2 selection=none' "one observation: Tab into the empty column"
has '@@ grid: cursor=2,1 selection=none' "two observations: Tab wraps"

# A column name selects the column, an observation number the row; a drag below the grid scrolls
# and extends the selection.
run 'set obs 100' 'gen x = _n' 'gen y = 1' 'browse' '@@ mouse dataeditor grid press 120 5' \
    '@@ mouse dataeditor grid release 120 5' '@@ dump dataeditor' '@@ mouse dataeditor grid press 20 30' \
    '@@ mouse dataeditor grid release 20 30' '@@ dump dataeditor' '@@ mouse dataeditor grid press 120 30' \
    '@@ mouse dataeditor grid move 120 900' '@@ mouse dataeditor grid move 120 920' \
    '@@ mouse dataeditor grid release 120 920' '@@ dump dataeditor' '@@ close dataeditor'
has '@@ grid: cursor=1,1 selection=1,1,100,1' "whole column"
has '@@ grid: cursor=1,1 selection=1,1,1,2' "whole row"
grep "^@@ grid: cursor" out.txt | tail -1 | grep -q "selection=1,1,[0-9]*,1$" || fail "drag selection"
[ "$(grep -c '^@@ grid\[1\]: ' out.txt)" -eq 2 ] || fail "a drag below the grid scrolls"

# Copy with names, a decimal comma format dropped, missing as nothing and .a kept; paste refused
# into a selection, a block from the first empty column, one value into the edit field.
run 'set obs 3' 'gen x = _n' 'gen y = 1234.5 in 1' 'replace y = .a in 3' 'format y %9.2fc' 'edit' \
    '@@ select dataeditor grid 1,1,2,2' '@@ action copy:' '@@ clipboard' '@@ select dataeditor grid 2,2,3,2' \
    '@@ action copy:' '@@ clipboard' '@@ setclipboard "1\t2\n"' '@@ select dataeditor grid 1,1,2,1' '@@ action paste:' \
    '@@ click modal OK' '@@ key Right' '@@ key Right' '@@ setclipboard "7\t8\n9\t10\n11\t12\n"' '@@ action paste:' \
    '@@ setclipboard "77"' '@@ action paste:' '@@ dump dataeditor' '@@ close dataeditor' '@@ click modal "Accept Changes"'
has '@@ clipboard "x\ty\n1\t1234.50\n2\t\n"' "copy"
has '@@ clipboard "y\n\n.a\n"' ".a kept"
has '@@ shown alert "You cannot paste into a selection.\rPlease click on the top left cell of\rthe area to which you wish to paste." "" buttons="OK"' "paste into a selection"
has '(2 vars, 3 obs pasted into editor)' "block paste"
grep -q '^@@ editline: [a-z,]* *"77" ' out.txt || fail "one value into the edit field"
has '@@ grid[2]: 2 | . | 7 | 8' "pasted into new columns"

# A paste into a filtered view goes to its rows' observations; rows below them add observations
# that join the view.
run 'set obs 4' 'gen x = _n' 'gen y = 0' 'edit if mod(x,2) == 0' '@@ key Right' '@@ setclipboard "7\n8\n9\n"' \
    '@@ action paste:' '@@ dump dataeditor' '@@ close dataeditor' '@@ click modal "Accept Changes"' 'display y[2] y[4] y[5] " " _N'
has '@@ grid[5]: . | 9' "a new observation joins the rows"
has '789 5' "pasted through the view"

# The menu's Sort is off in browse mode though its button works; Properties… wants a variable.
run "${data[@]}" 'browse' '@@ validate eSrt' '@@ validate eInf' '@@ key Right' '@@ validate eInf' '@@ close dataeditor' \
    'edit' '@@ validate eSrt' '@@ close dataeditor'
has '@@ validate eSrt enabled=0 ""' "menu Sort in browse mode"
has '@@ validate eInf enabled=1 ""' "Properties on a variable"
has '@@ validate eInf enabled=0 ""' "Properties past the variables"
has '@@ validate eSrt enabled=1 ""' "menu Sort in edit mode"

# With "includeVarName" off the copy has no line of names.
run 'exit, clear'
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
sed -i 's/^Data_Editor includeVarName 1$/Data_Editor includeVarName 0/' "$prefs"
run 'set obs 2' 'gen x = _n' 'browse' '@@ select dataeditor grid 1,1,2,1' '@@ action copy:' '@@ clipboard' '@@ close dataeditor'
has '@@ clipboard "1\n2\n"' "no names"
rm -f "$prefs"

# The Delete dialog: the conditional choice quotes a string, cuts a long one; a whole column
# keeps the variable choice; in a filtered view two choices.
run 'set obs 3' 'gen str12 s = "apple"' 'replace s = "abcdefghijkl" in 3' 'edit' '@@ click dataeditor 6' '@@ click modal "Cancel"' \
    '@@ key Down' '@@ key Down' '@@ click dataeditor 6' '@@ click modal "Cancel"' '@@ select dataeditor grid 1,1,3,1' \
    '@@ click dataeditor 6' '@@ dump modal' '@@ click modal "Cancel"' '@@ close dataeditor' 'edit in 1/2' '@@ click dataeditor 6' \
    '@@ click modal "Delete observation 1"' '@@ click modal "OK"' '@@ close dataeditor' '@@ click modal "Accept Changes"' 'display _N'
has '@@ shown dialog "Delete variable s|Delete observation 1|Delete all 2 obs. where s == \"apple\"" "" buttons="OK|Cancel"' "delete, string"
has '@@ shown dialog "Delete variable s|Delete observation 3|Delete all 1 obs. where s == \"abcdefghij..." "" buttons="OK|Cancel"' "delete, cut"
grep -q '^@@ 3: checked,focus "Delete variable s"' out.txt || fail "whole column: the variable"
has '@@ shown dialog "Delete variable s|Delete observation 1" "" buttons="OK|Cancel"' "filtered: two choices"
has '- drop in 1' "dropped"
has '2' "two left"

# Variable Properties: Apply renames and detaches a label; two columns disable it; Escape closes.
run "${data[@]}" 'gen y = 1' 'label define yn 1 "yes"' 'label values x yn' 'edit' '@@ dclick dataeditor grid 1,1' \
    '@@ dump props' '@@ set props 4 <None>' '@@ set props 1 z' '@@ click props 0' '@@ select dataeditor grid 1,1,1,2' \
    '@@ dump props' '@@ close dataeditor' '@@ click modal "Accept Changes"' 'describe, short'
grep -q '^@@ window "Variable Properties" visible=1 key=[01] frame=[0-9-]*,[0-9-]*,280,262' out.txt || fail "280 x 262"
grep -q '^@@ 1: [a-z,]* *"x" ' out.txt || fail "the name"
has '- label values x ' "label detached"
has '- rename x z' "renamed"
grep -q '^@@ 1: disabled "" ' out.txt || fail "two columns disable the window"
# Return in a field applies as Apply does, and so does Enter.
run "${data[@]}" 'edit' '@@ dclick dataeditor grid 1,1' '@@ focus props 2' '@@ type Length' '@@ key Return' \
    '@@ focus props 1' '@@ key Ctrl+A' '@@ type len' '@@ key Enter' '@@ close dataeditor' '@@ click modal "Accept Changes"'
has '- label var x "Length"' "Return in the Label field applies"
has '- rename x len' "Enter in the Name field applies"

# Browse: typing beeps, Preserve and Delete off, Sort works and is no change of the data.
run "${data[@]}" 'replace x = 4 - _n' 'save d, replace' 'display c(changed)' 'browse' '@@ type 5' '@@ dump dataeditor' \
    '@@ click dataeditor 2' '@@ dump dataeditor' '@@ action sFFP 14' '@@ dump dataeditor' '@@ close dataeditor' \
    'display c(changed)'
grep -q '^@@ window "Data Browser"' out.txt || fail "browse's title"
has '@@ beep' "typing beeps"
has "@@ 0: disabled \"Preserve\" bounds=2,$((2 + mb)),$((bw + 2)),$((22 + mb))" "no Preserve"
has "@@ 6: disabled \"Delete…\" bounds=$((6 * (bw + 2) + 32)),$((2 + mb)),$((6 * (bw + 2) + 32 + bw)),$((22 + mb))" "no Delete"
has '@@ grid[1]: 1' "sorted"
[ "$(grep -cx '0' out.txt)" -eq 2 ] || fail "sort leaves c(changed)"
grep -q '^@@ window_info: kind=7 visible=1 bounds=[0-9,]* font="[^"]*" 14$' out.txt || fail "font size 14"
tops=($(sed -n 's/^@@ grid: "" bounds=0,\([0-9]*\),.*/\1/p' out.txt))
[ "${#tops[@]}" -eq 3 ] && [ "${tops[2]}" -gt "${tops[1]}" ] || fail "a larger font moves the grid down: ${tops[*]}"

# Variables: a click types the name, three rows and Return run the line of names, Drop asks and
# submits the command echoed; the most variables a dataset holds are as many rows.
run 'set obs 1' 'gen a = 1' 'gen b = 2' 'gen c = 3' '@@ select variables list 2' '@@ dump command' 'clear'
grep -q '^@@ text: [a-z,]* *"b" ' out.txt || fail "a click types the name"
run 'set obs 1' 'gen a = 1' 'gen b = 2' 'gen c = 3' \
    '@@ select variables list 1,2,3' '@@ focus variables list' '@@ key Return' '@@ select variables list 1' \
    "@@ context variables list 1 > Drop 'a'…" '@@ click modal Yes' '@@ select variables list 1,2' \
    '@@ context variables list 1 > Drop Variables…' '@@ click modal No' '@@ dump variables'
has '. a b c' "Return runs the names"
has "@@ shown alert \"Are you sure you want to drop variable 'a'?\" \"\" buttons=\"Yes|No\"" "drop one"
has '. drop a' "drop echoed"
has '@@ shown alert "Are you sure you want to drop 2 variables?" "" buttons="Yes|No"' "drop two"
has '@@ list[2]: selected c |  | float | %9.0g' "the rest after the drop"
# Rename, Edit Variable Label and Format open their shipped dialogs with the variable's name (and
# label, its double quotes kept); OK runs the command as if typed.
run 'set obs 1' 'gen price = 1' 'label variable price `"Price in "US""'"'" '@@ select variables list 1' \
    "@@ context variables list 1 > Rename 'price'…" '@@ dump dialog' '@@ focus dialog main.ed_new' \
    '@@ key Ctrl+A' '@@ type cost' '@@ click dialog btn:ok' '@@ select variables list 1' \
    "@@ context variables list 1 > Edit Variable Label for 'cost'…" '@@ dump dialog' '@@ click dialog btn:ok' \
    "@@ context variables list 1 > Format 'cost'…" '@@ focus dialog main.cb_fmt' '@@ key Ctrl+A' \
    '@@ type %9.2f' '@@ click dialog btn:ok' '@@ dump variables'
has '@@ main.tx_name: "price" bounds=10,34,310,48' "the name shown"
has '. rename price cost' "rename"
has '@@ main.ed_lab: focus "Price in \"US\"" bounds=13,81,307,94' "the label to edit"
has '. label variable cost `"Price in "US""'"'" "the label with its quotes"
has '. format cost %9.2f' "format"
has '@@ list[1]: cost | Price in "US" | float | %9.2f' "all three applied"
# The Variables window follows the editor while it is open: a new variable, a label applied.
run "${data[@]}" 'edit' '@@ key Right' '@@ type 5' '@@ key Return' '@@ dump variables' '@@ dclick dataeditor grid 1,1' \
    '@@ set props 2 Weight' '@@ click props 0' '@@ dump variables' '@@ close dataeditor' '@@ click modal "Accept Changes"'
has '@@ list[2]: var2 |  | byte | %8.0g' "a new variable in the Variables window while editing"
has '@@ list[1]: x | Weight | float | %9.0g' "a label in the Variables window while editing"

 edits that variable's notes, not the data's.
run 'set obs 1' 'gen weight = 1' 'gen height = 2' '@@ select variables list 2' \
    "@@ context variables list 2 > Define Notes for 'height'…" '@@ click modal 1001' '@@ set modal 1005 tall' \
    '@@ click modal "OK"' '@@ click modal 1000' 'char list'
has "@@ shown window \"Define Notes for variable 'height'\" \"\" buttons=\"\"" "the variable's notes dialog"
has '  height[note1]:              tall' "the note stored with height"
lacks '  _dta[note1]:                tall' "no note of the data"
printf 'set obs 1\nforvalues i = 1/2047 {\n    quietly gen v`i'"'"' = 1\n}\n' > many.do
run 'quietly do many' '@@ dump variables'
[ "$(grep -c '^@@ list\[[0-9]*\]: v' out.txt)" -eq 2047 ] || fail "2,047 rows"
# The preference lifts the limit to 5,000 variables: 3,000 of them are 3,000 rows.
mkdir -p "$XDG_CONFIG_HOME/Nexum 10 Preferences"
printf 'mem_bk_w maxvar 5000\n' > "$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
sed -i 's|1/2047|1/3000|' many.do
run 'display c(maxvar)' 'quietly do many' 'display c(k)' '@@ dump variables'
has '5000' "the preference is the limit"
has '3000' "3,000 variables"
[ "$(grep -c '^@@ list\[[0-9]*\]: v' out.txt)" -eq 3000 ] || fail "3,000 rows"
grep -q '^@@ list\[3000\]: v3000 ' out.txt || fail "the last row: $(grep '^@@ list\[3000\]' out.txt)"
rm -rf "$XDG_CONFIG_HOME"

# Review: rows with number, command and code (red when not 0); the number column widens at the
# 100th command; lowering reventries drops the oldest; Clear All numbers from 1; Save All.
lines=('display 1' 'nosuchcmd')
for i in $(seq 3 250); do lines+=("display $i"); done
run "${lines[@]}" '@@ dump review' 'set reventries 100' '@@ dump review' '@@ focus review list' '@@ action clea' \
    'display 7' '@@ dump review' '@@ action sall' '@@ action svas' "@@ choose $work/rev.do" '@@ action ReSS' \
    "@@ choose $work/mtday"
has '@@ list[1]: 1 | display 1 |' "first row, no code"
has '@@ list[2]: color=#ff0000 2 | nosuchcmd | 199' "second row red with its code"
# Widths in points (37 and 148 after the widening) show in pixels: 96 dots per inch here.
has '@@ list: widths=49,198 next=251' "the 100th command widens the number column"
# The commands take the room the return codes, a column as wide as its title, do not need.
python3 - out.txt <<'PY' || fail "the command column fills the list: $(grep -m1 '^@@ list: shown' out.txt)"
import re, sys
m = re.search(r"^@@ list: shown=(\d+),(\d+),(\d+) inside=(\d+)$", open(sys.argv[1]).read(), re.M)
number, command, rc, inside = map(int, m.groups())
sys.exit(0 if number + command + rc == inside and command > 3 * rc else 1)
PY
[ "$(grep -c '^@@ list\[[0-9]*\]: ' out.txt)" -eq $((250 + 100 + 1)) ] || fail "250 rows, 100 after lowering, 1 after Clear All"
has '@@ list[1]: 152 | display 152 |' "the oldest 150 dropped"
has '@@ list[1]: 1 | display 7 |' "Clear All numbers from 1"
[ -f rev.do ] && [ "$(cat rev.do)" = "display 7" ] || fail "Save All: $(cat rev.do 2>&1)"
# A new file follows the umask, as save and the Do-file Editor make theirs.
want=$(printf '%o' $(( 0666 & ~0$(umask) )))
[ "$(stat -c %a rev.do 2>/dev/null)" = "$want" ] || fail "saved with mode $want of the umask: $(stat -c %a rev.do 2>/dev/null)"
[ ! -e mtday ] && cmp -s rev.do mtday.do || fail "Save Selected as mtday: $(ls mtday* 2>&1)"

# Copy puts the selected commands, each ending in a carriage return; Delete removes the rows.
run 'display 1' 'display 2' 'display 3' '@@ select review list 1,2' '@@ focus review list' '@@ action copy' '@@ clipboard' \
    '@@ select review list 1,3' '@@ action RevD' '@@ dump review'
has '@@ clipboard "display 1\ndisplay 2\n"' "copy"
has '@@ list[1]: 2 | display 2 |' "delete"
[ "$(grep -c '^@@ list\[' out.txt)" -eq 1 ] || fail "one row left"

# Sorted by the command column, Do Selected runs the selection in that order.
run 'display "b"' 'display "a"' 'display "c"' '@@ mouse review list press 100 5' '@@ mouse review list release 100 5' \
    '@@ dump review' '@@ focus review list' '@@ action sall' '@@ action ReDS'
has '@@ list[1]: 2 | display "a" |' "sorted by command"
[ "$(grep '^\. display' out.txt | tail -3 | tr -d '\n')" = '. display "a". display "b". display "c"' ] || fail "run in sort order"

# Zooming twice gives the window back its size; the list windows keep their width.
run 'set obs 3' 'gen x = 1' 'edit' '@@ dump dataeditor' '@@ action zoom' '@@ dump dataeditor' '@@ action zoom' \
    '@@ dump dataeditor' '@@ close dataeditor' '@@ focus review list' '@@ dump review' '@@ action zoom' '@@ dump review'
frames=($(sed -n 's/^@@ window "Data Editor" visible=1 key=[01] frame=\([0-9,-]*\)$/\1/p' out.txt))
[ "${#frames[@]}" -eq 3 ] && [ "${frames[0]}" = "${frames[2]}" ] && [ "${frames[0]}" != "${frames[1]}" ] ||
    fail "Data Editor zoom: ${frames[*]}"
rev=($(sed -n 's/^@@ window "Review" visible=1 key=[01] frame=\([0-9,-]*\)$/\1/p' out.txt))
[ "${#rev[@]}" -eq 2 ] && [ "$(echo "${rev[0]}" | cut -d, -f3)" = "$(echo "${rev[1]}" | cut -d, -f3)" ] &&
    [ "${rev[0]}" != "${rev[1]}" ] || fail "Review zoom keeps the width: ${rev[*]}"

# A press-drag-release on the list sends one name to a varname field and closes the list; a
# varlist field takes names until a click outside.
run 'set obs 5' 'gen x1 = _n' 'gen x2 = _n * _n' 'gen x3 = 1' \
    '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' '@@ dump varpopup' \
    '@@ mouse varpopup list move 5 40 ' '@@ mouse varpopup list release 5 40' '@@ dump varpopuptest' \
    '@@ mouse varpopuptest namesbtn press 5 5' '@@ mouse varpopup list move 5 5' '@@ mouse varpopup list release 5 5' \
    '@@ mouse varpopup list press 5 20' '@@ mouse varpopup list release 5 20' \
    '@@ mouse varpopuptest names press 5 5' '@@ dump varpopuptest' '@@ close varpopuptest'
has '@@ list: top=0 pageRows=3 hot=-1' "three rows"
has '@@ list[3]: x3' "third row"
grep -q '^@@ vscroll: hidden "0/0" ' out.txt || fail "no scroll bar for three rows"
grep -q '^@@ name: [a-z,]* *"x3" ' out.txt || fail "varname field: x3"
grep -q '^@@ names: [a-z,]* *"x1 x2" ' out.txt || fail "varlist field: two names"

# A hundred variables: ten rows and a scroll bar to 90.
vars=()
for i in $(seq 1 100); do vars+=("gen v$i = 1"); done
run 'set obs 1' "${vars[@]}" '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' \
    '@@ mouse varpopuptest namebtn release 5 5' '@@ dump varpopup' '@@ key Escape' '@@ close varpopuptest'
has '@@ list: top=0 pageRows=10 hot=-1' "ten rows"
grep -q '^@@ vscroll: "0/90" ' out.txt || fail "scroll bar to 90: $(grep vscroll out.txt)"

# Refusals: no variables beeps; the Data Editor open alerts.
run '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' '@@ close varpopuptest' \
    'set obs 1' 'gen x = 1' 'edit' '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' \
    '@@ click modal OK' '@@ close varpopuptest' '@@ close dataeditor'
has '@@ beep' "no variables"
grep -q '^@@ shown alert "Nexum is unable to display the Variables list while the Data Editor is in use.' out.txt ||
    fail "Data Editor alert: $(grep shown out.txt)"
grep -q 'Please exit the Data Editor and try again.' out.txt || fail "Data Editor alert, second line"

# preserve's snapshot never names the window nor joins Open Recent: after the Data Editor (a
# change discarded, then opened and closed), preserve and restore at the keyboard and a do-file
# that uses another dataset between them, the title names d1.dta, which heads the menu, and no snapshot joins it.
printf 'preserve\nuse d2, clear\nrestore\n' > pv.do
run 'set obs 3' 'gen x = _n' 'save d2' 'save d1' 'edit' '@@ key Right' '@@ type 5' '@@ key Return' '@@ close dataeditor' \
    '@@ click modal "Discard Changes"' 'edit' '@@ close dataeditor' 'preserve' 'restore' 'do pv.do' '@@ dump results' \
    '@@ dump menu File>Open Recent'
grep -q "^@@ window \"Results - $work/d1.dta\" " out.txt || fail "title after the snapshots: $(grep '^@@ window' out.txt)"
[ "$(grep -m1 '^@@ item' out.txt)" = "@@ item \"$work/d1.dta\"" ] || fail "Open Recent after the snapshots: $(grep '^@@ item' out.txt)"
grep '^@@ item "/' out.txt | grep -v "^@@ item \"$work/[a-z0-9]*\.dta\"$" && fail "a snapshot in Open Recent"

finish
