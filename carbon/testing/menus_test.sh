#!/bin/bash
# nexum-carbon's menus, their states, user menus, preference sets and file commands, driven
# through stdin mode and the test driver: menus_test.sh NEXUM_CARBON
set -u
carbon=$(realpath "$1")
work=$(mktemp -d)
trap '[ -n "${KEEP-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
  NEXUM_TEST_DRIVER=1 NEXUM_SCREEN=1280x1024 NEXUMTMP=$work
mkdir -p "$HOME" "$work/d"
chmod 700 "$work"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() { timeout 60 "$carbon" -q < in.txt > out.txt 2> err.txt; }
has() { grep -qxF -- "$1" out.txt || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -80; }; }
lacks() { ! grep -qxF -- "$1" out.txt || fail "$2: unexpected line '$1'"; }

# window menu: its words, codes and records.
cat > in.txt <<'IN'
window menu frobnicate
window menu append item "nosuch" "X" "display 1"
window menu append submenu "sysmenu" "nxExport"
display "rc=" _rc
window menu append item "nxData" "A" "display 7"
window menu append item "&nxUserData" "B" "display 8"
@@ dump menu User
@@ menu User>A
global mymac
window menu append item "sysmenu" "Chk" "CHECK mymac"
display "mac=$mymac"
@@ dump menu User
@@ menu User>Chk
display "mac=$mymac"
window menu set "A"
window menu popout "P"
window menu set "P"
window menu append separator "sysmenu"
window menu append item "sysmenu" "Quit it" "XEQ exit"
@@ dump menu User
@@ validate quit
forvalues i = 1/1300 {
    capture noisily window menu append item "sysmenu" "i`i'" "display `i'*2"
    if _rc { 
        display "stopped at `i' rc=" _rc
        continue, break
    }
}
@@ menu User>i1200
@@ menu User>i15
window menu clear
window menu set "P"
window menu append item "sysmenu" "again" "display 99"
@@ menu User>again
@@ dump menu User
IN
run
has "frobnicate not allowed" "unknown word"
has "r(101);" "unknown word code"
has "nosuch not found" "parent not found"
has "r(111);" "parent not found code"
has "rc=0" "system tag as a submenu name"
has "@@ item \"A\"" "item in the User menu"
has "@@ item \"Data\" submenu" "user Data entry"
# Its output stands where the prompt it was chosen at stood.
has "7" "item action"
lacks ". display 7" "silent submission"
has "mac=1" "CHECK sets the macro"
has "@@ item \"Chk\" checked" "CHECK mark"
has "mac=0" "CHECK toggles"
has "A is not a menu." "set of an item"
has "r(198);" "set of an item code"
# Empty, it shows disabled.
has "@@ item \"P\" disabled,submenu" "set of a popout"
has "@@ validate quit enabled=1 \"Quit Nexum\"" "XEQ exit takes the Quit command"
has "too many menus (limit of 1250)" "table full"
grep -q '^stopped at 12[0-9][0-9] rc=1000$' out.txt || fail "table full at the wrong place: $(grep stopped out.txt)"
has ". 2400" "record above 999 runs its own action"
has ". 30" "record below 100"
lacks "240" "record above 999 ran a lower record"
has "P not found" "clear removes window menu's records"
has ". 99" "append after clear"
[ "$(grep -c '^@@ item "i' out.txt)" = 0 ] || fail "clear left items"

# Batch mode ignores the request and goes on.
printf 'window menu refresh\ndisplay "went on"\n' > b.do
timeout 60 "$carbon" -b do b.do > /dev/null 2>&1
grep -qx "request ignored because of batch mode" b.log || fail "batch: $(cat b.log)"
grep -qx "went on" b.log || fail "batch did not go on"

# Log menu: refusals and commands; the begin dialog.
: > "$work/d/results.txt"
# An ordinary line after an action lets the command it entered run before the next action.
cat > in.txt <<IN
@@ action LSus
@@ click modal "OK"
@@ dump menu File>Log
log using x.veml
@@ dump menu File>Log
@@ action LSus
display "s1"
@@ action LSus
@@ click modal "OK"
@@ action LRes
display "s2"
@@ action LClo
display "s3"
@@ action LBeg
@@ choose $work/d/results.txt 0
display "s4"
log close
@@ action LBeg
@@ choose $work/d/a.veml 0
display "s5"
log close
@@ action LBeg
@@ choose $work/d/plain.log 1
display "s6"
log close
cd "$work/d"
@@ action LBeg
@@ set modal fileNameEdit a
@@ click modal append
display "s7"
log close
@@ action LClo
@@ click modal "OK"
IN
run
has '@@ shown alert "There is no log to suspend" "" buttons="OK"' "suspend without a log"
has '@@ item "Suspend" disabled' "suspend disabled without a log"
has '@@ item "Suspend"' "suspend enabled with a log on"
has '@@ item "Begin…" disabled' "begin disabled with a log"
has ". log off" "suspend"
has '@@ shown alert "Logging is already suspended" "" buttons="OK"' "suspend twice"
has ". log on" "resume"
has ". log close" "close"
has ". log using \"$work/d/results.txt\", replace veml" "log begin over an existing file"
has ". log using \"$work/d/a.veml\"" "log begin named by its extension"
has ". log using \"$work/d/plain.log\"" "text log named by its extension"
has ". log using \"$work/d/a.veml\", append" "Append to the log the typed name means"
has '@@ shown alert "There is no log to close" "" buttons="OK"' "close without a log"

# The log button: the options of an open log; Return cancels them.
cat > in.txt <<IN
log using y.veml
log off
@@ action LoGg
@@ dump modal
@@ key Return
display "s1"
@@ action LoGg
@@ click modal 4
@@ click modal 1
display "s2"
IN
run
has '@@ shown window "Nexum Log Options" "" buttons="OK|Cancel"' "log options"
grep -q '^@@ 5: .*"Resume log file"' out.txt || fail "third choice after log off: $(grep '^@@ [0-9]:' out.txt)"
has '@@ answered "Cancel"' "Return cancels"
has ". log close" "close from the log options"

# Translate: the line width is checked (40-255) before the command is built.
cat > in.txt <<IN
log using t.veml
display "in the log"
log close
@@ action LTra
@@ set modal 3 $work/t.veml
@@ set modal 5 $work/t.txt
@@ set modal 7 39
@@ click modal 1
@@ click modal "OK"
@@ dump modal
@@ set modal 7 40
@@ click modal 1
display "s1"
IN
run
has '@@ shown alert "Line width must be between 40 and 255" "" buttons="OK"' "line width refused"
grep -q '^@@ 7: .*"79"' out.txt || fail "line width reset: $(grep '^@@ 7:' out.txt)"
# Long echoed lines wrap with "> ".
sed ':a;N;$!ba;s/\n> //g' out.txt | grep -qxF ". translate \"$work/t.veml\" \"$work/t.txt\", linesize(40) translator(veml2log)" ||
    fail "translate command: $(grep -A1 '^\. translate' out.txt)"
grep -q "in the log" t.txt || fail "translated log: $(cat t.txt 2>&1)"

# Menu states.
cat > in.txt <<'IN'
@@ validate save
@@ validate svas
@@ dump menu File
set obs 1
gen x = 1
@@ validate save
@@ validate svas
@@ dump menu File
window menu append item "nxExport" "As text" "display 5"
@@ dump menu File
@@ menu Data>Describe Data
@@ validate UDTA
@@ validate TooA
@@ action StaW
@@ validate StaW
@@ action StaW
@@ action TooW
@@ validate TooW
@@ validate StaW
@@ action TooW
IN
run
has '@@ validate save enabled=0 "Save"' "Save without data"
has '@@ validate svas enabled=0 "Save As…"' "Save As without data"
has '@@ validate save enabled=1 "Save"' "Save with changed data"
has '@@ validate svas enabled=1 "Save As…"' "Save As with data"
has '@@ validate UDTA enabled=0 ""' "empty user Data submenu"
# Export needs variables; Import and Export need an item (no menu file fills them here).
[ "$(grep -cx '@@ item "Export" disabled,submenu' out.txt)" -eq 2 ] ||
    fail "Export without variables, then with variables but empty: $(grep '^@@ item "Export"' out.txt | tr '\n' '|')"
has '@@ item "Export" submenu' "Export with variables and an item"
[ "$(grep -cx '@@ item "Import" disabled,submenu' out.txt)" -eq 3 ] || fail "an empty Import: $(grep '^@@ item "Import"' out.txt | tr '\n' '|')"
grep -q '^ *obs: *1$' out.txt || fail "menu-file item did not run: $(tail -5 out.txt)"
has '@@ validate StaW enabled=1 "Show Status Bar"' "status line hidden"
has '@@ validate TooW enabled=1 "Show Toolbar"' "toolbar hidden"
has '@@ validate StaW enabled=0 "Hide Status Bar"' "status line item without a toolbar"
grep -q '^@@ validate TooA enabled=1 "\(Anchor Toolbar\|Show Floating Toolbar\)"$' out.txt || fail "toolbar anchor title"

# Preference sets.
pdir="$XDG_CONFIG_HOME/Nexum 10 Preferences"
mkdir -p "$pdir"
printf 'general status 1\n' > "$pdir/work.rc"
printf 'general status 1\n' > "$pdir/teaching.rc"
printf 'x\n' > "$pdir/notes.txt"
cat > in.txt <<IN
@@ dump menu Nexum>Preferences>Manage Preferences
@@ action savP
@@ choose "$pdir/untitled.rc"
@@ action rsDe
@@ click modal "No"
@@ action rsDw
@@ click modal "No"
@@ action opnP
@@ choose "$pdir/"
@@ click modal "OK"
@@ menu Nexum>Preferences>Manage Preferences>work
display "loaded"
exit
IN
run
has '@@ item "work"' "set listed"
has '@@ item "teaching"' "second set listed"
lacks '@@ item "notes"' "other files not listed"
has '@@ shown alert "Are you sure you want to restore all preferences to their defaults?" "" buttons="Yes|No"' "factory question"
has "loaded" "set loaded"
has '@@ shown alert "Are you sure you want to restore window preferences to their defaults?" "" buttons="Yes|No"' "factory window question"
has '@@ shown alert "Invalid filename for preferences file" "" buttons="OK"' "a folder as a set file"
[ -f "$pdir/untitled.rc" ] && grep -q '^general ' "$pdir/untitled.rc" || fail "saved set: $(ls "$pdir")"
[ "$pdir/Default Preferences" -nt "$pdir/untitled.rc" ] || fail "exit did not write the user's own file: $(ls -l --full-time "$pdir")"
before=$(cksum < "$pdir/untitled.rc")
printf 'set obs 2\nexit, clear\n' > in.txt
run
[ "$(cksum < "$pdir/untitled.rc")" = "$before" ] || fail "a later run wrote the saved set"

# File commands.
printf 'display "from a"\n' > "$work/d/a.do"
printf 'display "from b"\n' > "$work/d/b.do"
: > "$work/d/x.csv"
: > "$work/d/old.dta"
cat > in.txt <<IN
@@ action DoOo
@@ choose $work/d/a.do $work/d/b.do
@@ action open
@@ choose $work/d/x.csv
@@ click modal "OK"
@@ action open
@@ choose $work/d/g.gph
set obs 1
gen x = 1
@@ action svas
@@ choose $work/d/old.dta 1
display "saved"
@@ action selF
@@ choose $work/d
@@ action fnam
@@ choose "$work/d/a b.do"
@@ dump command
IN
run
has ". do \"$work/d/a.do\"" "Do of the first file"
has ". do \"$work/d/b.do\"" "Do of the second file"
has "from b" "second do-file ran"
has '@@ shown alert "Unable to recognize extension or open file!\rPlease select another file." "" buttons="OK"' "unknown extension"
has ". graph7 using \"$work/d/g.gph\"" "graph file"
has ". save \"$work/d/old.dta\", oldformat replace" "older release over an existing file"
[ "$(od -An -tu1 -N1 "$work/d/old.dta" | tr -d ' ')" = 113 ] || fail "older release: first byte $(od -An -tu1 -N1 "$work/d/old.dta")"
has ". cd \"$work/d\"" "change directory"
grep -qF "@@ text: focus \" \\\"$work/d/a b.do\\\"\" bounds=" out.txt || fail "insert filename: $(grep '^@@ text' out.txt)"
[ -f "$pdir/work.rc" ] || fail "a good set file was set aside"

# Save over the file the data came from, the save question before another dataset, Bigger at 24,
# the Print submenu's fixed items.
cat > in.txt <<IN
set obs 1
gen x = 1
save "$work/d/s.dta"
replace x = 2
@@ action save
@@ click modal "OK"
display "s1"
replace x = 3
@@ action open
@@ choose $work/d/s.dta
@@ click modal "Cancel"
display "s2"
@@ focus results text
$(for i in $(seq 1 20); do echo '@@ action siIP'; done)
@@ validate siIP
@@ validate siDP
@@ dump menu File>Print
IN
run
has ". save \"$work/d/s.dta\", replace" "save over the dataset's file"
grep -q '^@@ shown alert "Overwrite existing file .*s.dta\\"?"' out.txt || fail "overwrite question: $(grep shown out.txt)"
grep -qF "Nexum's data area has been changed but not saved." out.txt || fail "save-changes question"
grep -qF "Save changes before closing?" out.txt || fail "save-changes question's second line"
lacks ". use \"$work/d/s.dta\"" "cancelled open"
has '@@ validate siIP enabled=0 "Bigger"' "Bigger at 24"
has '@@ validate siDP enabled=1 "Smaller"' "Smaller at 24"
has '@@ item "Print…"' "Print's first item"
has '@@ item "Results"' "Print's Results item"

# Recent files: one entry per path whatever its case, at most 20, none from a do-file.
printf 'set obs 1\nsave "%s/d/fromdo.dta"\n' "$work" > sv.do
{
    echo 'window menu add_recentfiles "/x/one.dta"'
    echo 'window menu add_recentfiles "/X/ONE.DTA"'
    echo '@@ dump menu File>Open Recent'
    for i in $(seq 2 21); do echo "window menu add_recentfiles \"/x/f$i.dta\""; done
    echo 'do sv.do'
    echo '@@ dump menu File>Open Recent'
} > in.txt
run
[ "$(sed -n '1,/Clear Menu/p' out.txt | grep -ci '^@@ item "/x/one.dta"')" = 1 ] || fail "recent: same path in capitals added twice: $(grep '^@@ item' out.txt)"
has '@@ item "/x/f21.dta"' "recent: newest"
[ "$(sed -n '/f21.dta/,$p' out.txt | grep -c '^@@ item "/x/')" = 20 ] || fail "recent: not 20 entries"
[ "$(sed -n '/f21.dta/,$p' out.txt | grep -ci '^@@ item "/x/one.dta"')" = 0 ] || fail "recent: oldest kept"
lacks '@@ item "'"$work"'/d/fromdo.dta"' "recent: save from a do-file"
# Edit: the Command window's text through the menu, the Results window's own copy.
printf '%s\n' 'display "abc"' '@@ focus command text' '@@ type hello' '@@ validate copy' '@@ menu Edit>Select All' \
  '@@ menu Edit>Cut' '@@ clipboard' '@@ focus results text' '@@ menu Edit>Select All' '@@ validate copy' \
  '@@ validate past' > in.txt
run
has '@@ validate copy enabled=0 "Copy"' "Copy without a selection"
has '@@ clipboard "hello"' "Cut of the Command window's text"
has '@@ validate copy enabled=1 "Copy"' "Results copy"
has '@@ validate past enabled=1 "Paste Text into Command Window"' "Results paste"

# The status line: the working directory, a long one cut to 253 characters, "…" and "/".
long=$work/$(printf 'a%.0s' $(seq 1 120))/$(printf 'b%.0s' $(seq 1 120))/$(printf 'c%.0s' $(seq 1 60))
mkdir -p "$long"
printf '%s\n' "cd \"$long\"" '@@ dump toolbar' "cd \"$work/d\"" '@@ dump toolbar' '@@ focus results text' \
  '@@ action sFFP 12' '@@ dump results' > in.txt
run
grep -qF "@@ 0: \"${long:0:253}…/\" bounds=" out.txt || fail "long directory: $(grep "^@@ 0:" out.txt)"
grep -qF "@@ 0: \"$work/d/\" bounds=" out.txt || fail "short directory: $(grep "^@@ 0:" out.txt)"
grep -q '^@@ window_info: kind=0 .* 12$' out.txt || fail "size item 12: $(grep window_info out.txt)"
# The toolbar's size: Small then Large, kept in the preferences; Browse runs browse, whose Data
# Editor holds the engine until it is closed.
printf '%s\n' '@@ action sTOL' '@@ action BroW' '@@ close dataeditor' 'display "s1"' 'exit, clear' > in.txt
run
grep -q '^Toolbar toolbarIconSize 64$' "$pdir/Default Preferences" || fail "small toolbar: $(grep -a toolbarIconSize "$pdir/Default Preferences")"
has ". browse" "Browse button"
printf '%s\n' '@@ action lTOL' '@@ action lTOL' 'exit, clear' > in.txt
run
grep -q '^Toolbar toolbarIconSize 256$' "$pdir/Default Preferences" || fail "large toolbar: $(grep -a toolbarIconSize "$pdir/Default Preferences")"

# A command run silently from a menu: when it printed, the next typed command gets a prompt and the
# blank line before it; when it printed nothing, the prompt it was chosen at serves.
printf '%s\n' 'set obs 5' 'gen x = _n' 'window menu append item "nxUser" "Quiet" "quietly display 1"' \
    '@@ menu Statistics>Summary Statistics' 'display 2' '@@ menu User>Quiet' 'display 3' '@@ dump results' 'exit, clear' > in.txt
run
res=$(sed -n 's/^@@ text\[[0-9]*\]: //p' out.txt | tr '\n' '|')
[[ "$res" == *"x |"*"|. display 2|2||. display 3|3||. |" ]] ||
    fail "the prompts after silent menu commands: $res"

# Every menu and item of the bar has a mnemonic of its own in its menu, with a graph window, a Viewer
# and a Do-file Editor open; a mark written in a menu label stays.
printf '%s\n' 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' 'view help summarize' 'doedit' \
    'window menu append item "nxUser" "Ze&bra" "display 1"' '@@ dump marks' 'exit, clear' > in.txt
run
python3 "$(dirname "$0")/../../tests/gui/marks.py" out.txt || fail "mnemonics"
grep -q '^@@ marks User: .*|Ze&bra$' out.txt || fail "a label's own mark: $(grep '^@@ marks User' out.txt)"
[ $fails = 0 ] && echo "all passed"
exit $((fails > 0))
