#!/usr/bin/env bash
# The Review and Variables windows of nexum64 and the preferences of the three small windows.
source "$(dirname "$0")/lib.sh"
export NEXUM_SCREEN=1280x1024
rows() { grep "^@@ table\[" out.txt; }

# A row per finished command, numbered; a failure in red with its code; a comment carries none.
run 'display 1' 'nosuchcmd' '* x' '@@ dump review' '@@ shot review r.ppm'
has '@@ table[1]: 1 | display 1 |' "review rows"
has '@@ table[2]: color=#ff0000 2 | nosuchcmd | 199' "review rows"
has '@@ table[3]: 3 | * x |' "review rows"
# Red text pixels show in the second row only.
python3 - r.ppm <<'PY' || fail "picture of the Review window"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
red_rows = sorted({(i // 3) // w for i in range(0, w * h * 3, 3) if px[i] > 180 and px[i + 1] < 80 and px[i + 2] < 80})
assert red_rows, "no red pixels"
assert red_rows[-1] - red_rows[0] < 24, f"red over rows {red_rows[0]}..{red_rows[-1]}"
PY

# A push is listed at once; the row of the command that pushed it then waits in vain.
run 'window push display 9' 'display 3' '@@ dump review'
has '@@ table[1]: 2 | display 9 |' "window push"
has '@@ table[2]: 3 | display 3 |' "window push"

# Limits.
run 'set reventries 5' 'display 1' 'display 2' 'display 3' 'display 4' 'display 5' 'display 6' \
    'display 7' 'display 8' 'display 9' 'display 10' 'display 11' 'display 12' '@@ dump review' 'set reventries 4'
[ "$(rows | wc -l)" -eq 10 ] || fail "reventries 5: $(rows | wc -l) rows"
has '-set reventries- must be between 5 and 32000' "reventries 4"
has 'r(198);' "reventries 4"

# A click puts the command into the Command window, a double click runs it again; a click that
# leaves two rows selected empties the Command window.
run 'display 1' 'nosuchcmd' '* x' '@@ select review table 1' '@@ dump command' '@@ dclick review table 1' \
    '@@ dump review' '@@ select review table 1,3' '@@ dump command'
mapfile -t shown < <(sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${shown[0]-}" = "display 1" ] || fail "click on row 1: '${shown[0]-}'"
[ "${shown[1]-x}" = "" ] || fail "two rows selected: '${shown[1]-}'"
[ "$(grep -c '^\. display 1$' out.txt)" -eq 2 ] || fail "double click did not run row 1"
has '@@ table[4]: 4 | display 1 |' "double click"

# Keys: Return runs the selection, Space copies it (a click on one row brings the Command window
# forward, so the Review window is made key again); with revkeyboard off, PageUp goes to the
# Command window and recalls the last command.
run 'display 7' '@@ select review table 1' '@@ focus review table' '@@ key Return' \
    '@@ select review table 1' '@@ focus review table' '@@ key Space' '@@ dump command' \
    '@@ key Escape' 'set revkeyboard off' 'display 8' '@@ focus review table' '@@ key PageUp' '@@ dump command'
[ "$(grep -c '^\. display 7$' out.txt)" -eq 2 ] || fail "Return in the Review window"
mapfile -t shown < <(sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${shown[0]-}" = "display 7" ] || fail "Space: '${shown[0]-}'"
[ "${shown[1]-}" = "display 8" ] || fail "PageUp with revkeyboard off: '${shown[1]-}'"

# The context menu: Copy of one command without a line end; sorting by command lasts until the
# next command; Clear All numbers from 1 again.
run 'nosuchcmd' 'display 1' '@@ context review table 1 > Copy' '@@ clipboard' \
    '@@ mouse review table press 80 8' '@@ mouse review table release 80 8' '@@ dump review' \
    'display 0' '@@ dump review' '@@ context review table 1 > Clear All' 'display 2' '@@ dump review'
has '@@ clipboard "nosuchcmd"' "Copy"
mapfile -t r < <(rows)
[ "${r[0]-}" = "@@ table[1]: 2 | display 1 |" ] || fail "sorted by command: ${r[*]:0:2}"
[ "${r[2]-}" = "@@ table[1]: color=#ff0000 1 | nosuchcmd | 199" ] && [ "${r[4]-}" = "@@ table[3]: 3 | display 0 |" ] ||
    fail "numeric order after a command: ${r[*]:2:3}"
[ "${r[5]-}" = "@@ table[1]: 1 | display 2 |" ] && [ "${#r[@]}" -eq 6 ] || fail "Clear All: ${r[*]:5}"

# Save All writes every command with a line feed after each; a failed write says so. A name
# typed without an extension gets the do-file's (Save Selected, Save All).
run 'display 1' 'nosuchcmd' '* x' '@@ context review table 1 > Save All...' "@@ choose $work/r.do" \
    '@@ context review table 1 > Save All...' "@@ choose $work/none/r.do" \
    '@@ select review table 1,3' '@@ context review table 3 > Save Selected...' "@@ choose $work/mtday" \
    '@@ context review table 1 > Save All...' "@@ choose $work/whole."
printf 'display 1\nnosuchcmd\n* x\n' | cmp -s - r.do || fail "Save All wrote '$(cat r.do 2>&1)'"
printf 'display 1\n* x\n' | cmp -s - mtday.do || fail "Save Selected as mtday wrote '$(cat mtday.do 2>&1)'"
cmp -s r.do whole.do || fail "Save All as 'whole.' wrote '$(cat whole.do 2>&1)'"
[ ! -e mtday ] && [ ! -e whole. ] || fail "a Review saved without its extension"
grep -q '^@@ shown alert "Unable to save the Review contents\." "' out.txt || fail "failed save not alerted"

# The Variables window: rows in order, the estimation sample's "(e)" left out.
run 'set obs 2' 'gen make = 1' 'gen str5 lbl = "a"' 'label var make "Make"' '@@ dump variables'
has '@@ table[1]: make | Make | float | %9.0g' "variables"
has '@@ table[2]: lbl |  | str5 | %9s' "variables"
run 'set obs 5' 'gen y = _n' 'gen x = mod(_n, 3)' 'regress y x' 'gen z = 1' '@@ dump variables'
[ "$(rows | wc -l)" -eq 3 ] || fail "(e) listed: $(rows)"
has '@@ table[3]: z |  | float | %9.0g' "rows after (e)"

# Clicked names go to the Command window; a double click inserts its name and runs the text;
# Return with two rows inserts both and runs; Delete asks first and drops like a typed command (a
# click on one row brings the Command window forward, so the Variables window is made key again).
run 'set obs 2' 'gen make = 1' 'gen str5 lbl = "a"' '@@ type describe' '@@ select variables table 2' \
    '@@ dump command' '@@ key Escape' '@@ type describe' '@@ dclick variables table 2' \
    '@@ type describe' '@@ select variables table 1,2' '@@ key Return' \
    '@@ select variables table 1,2' '@@ key Delete' '@@ click modal "No"' \
    '@@ select variables table 1' '@@ focus variables table' '@@ key Delete' '@@ click modal "No"' \
    '@@ select variables table 1,2' '@@ key Delete' '@@ click modal "Yes"' \
    'display c(k)'
[ "$(field text)" = "describe lbl" ] || fail "click on lbl: '$(field text)'"
has '. describe lbl' "double click"
has '. describe make lbl' "Return with two rows"
has '@@ shown alert "Are you sure you want to drop 2 variables?" "" buttons="Yes|No"' "Delete"
has '@@ shown alert "Are you sure you want to drop variable '"'make'"'?" "" buttons="Yes|No"' "Delete one"
has '. drop make lbl' "Yes"
has '0' "dropped"

# Rename..., Edit Variable Label... and Format... open their shipped dialogs with the variable's
# name (and label, its double quotes kept); OK runs the command as if typed; an empty new name is
# refused with the dialog left open.
run 'set obs 1' 'gen price = 1' 'label variable price `"Price in "US""'"'" '@@ select variables table 1' \
    '@@ context variables table 1 > Rename...' '@@ dump dialog' '@@ focus dialog main.ed_new' '@@ key Ctrl+A' \
    '@@ key Delete' '@@ click dialog btn:ok' '@@ click modal OK' '@@ type cost' '@@ click dialog btn:ok' \
    '@@ select variables table 1' '@@ context variables table 1 > Edit Variable Label...' '@@ dump dialog' \
    '@@ click dialog btn:ok' '@@ context variables table 1 > Format...' '@@ focus dialog main.cb_fmt' \
    '@@ key Ctrl+A' '@@ type %9.2f' '@@ click dialog btn:ok' '@@ dump variables'
lacks '@@ shown alert "Unable to invoke variable_rename dialog (error 601)" "" buttons="OK"' "the rename dialog ships"
has '@@ main.tx_name: "price" bounds=10,34,310,52' "the name shown"
has '@@ shown alert "\n\"New name\" must be filled in." "" buttons="OK"' "an empty new name"
has '. rename price cost' "rename"
has '@@ main.ed_lab: focus "Price in \"US\"" bounds=10,78,310,98' "the label to edit"
has '. label variable cost `"Price in "US""'"'" "the label with its quotes"
has '. format cost %9.2f' "format"
has '@@ table[1]: cost | Price in "US" | float | %9.2f' "all three applied"

# Preferences of the three windows, with none stored at the start.
run 'set revkeyboard off' '@@ focus command text' '@@ action makeTextBiggerAction:' 'exit'
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
for line in 'Review width 250' 'Review height 239' 'Review x 12' 'Review visible 1' 'Review commandwidth 116' \
    'Review revkeyboard 0' 'Variables width 250' 'Variables height 240' 'Variables variablewidth 77' \
    'Variables labelwidth 56' 'Variables varkeyboard 1' 'Command width 616' 'Command height 52' \
    'Command fontsize 13' 'set_w revkeyboard 0'; do
    grep -qxF "$line" "$prefs" || fail "preferences lack '$line'"
done
! grep -q '^Command visible' "$prefs" || fail "Command visible stored"
# Text Smaller stops at 5 points.
sed -i 's/^Command fontsize .*/Command fontsize 5/' "$prefs"
run '@@ focus command text' '@@ action makeTextSmallerAction:' 'exit'
grep -qxF 'Command fontsize 5' "$prefs" || fail "Text Smaller below 5 points"
finish
