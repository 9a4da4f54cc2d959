#!/usr/bin/env bash
# nexum64's menus: the menu-definition file, user menus (window menu), the file panels (window
# fopen/fsave), and the Window, Log, Tools, File and Print menus.
source "$(dirname "$0")/lib.sh"

# mnu LINE...: the lines become ./nexum10.mnu; the next runs read it alone (S_ADO=.).
mnu() { printf '%s\n' "$@" > nexum10.mnu; }
srun() { S_ADO=. run "$@"; }

# ---- reading the file --------------------------------------------------------------------------
mnu '* standard' 'Stats nxStatistics {' '"Summary stats" "summarize"' '---' 'Sub {' '"Inner" "describe"' '}' '}' \
    '#if WINDOWS {' 'Stats nxStatistics {' '"Windows only" "describe"' '}' '}' \
    '#if MACINTOSH {' 'Data nxData {' '"Mac" "describe"' '}' '}'
srun '@@ dump menu Statistics' '@@ dump menu Statistics>Sub' '@@ dump menu Data'
has '@@ item "Summary stats"' "item"
has '@@ item "" separator' "separator"
has '@@ item "Inner"' "submenu item"
has '@@ item "Mac"' "#if MACINTOSH builds"
lacks '@@ item "Windows only"' "#if WINDOWS builds nothing"
lacks '@@ shown alert' "a good file shows no alert"

# A byte-order mark at the start of the file, and of a file it includes, is passed over.
printf '\xef\xbb\xbfStats nxStatistics {\n"Marked" "summarize"\n#include bominc\n}\n' > nexum10.mnu
printf '\xef\xbb\xbf"Included" "describe"\n' > bominc.mnu
srun '@@ dump menu Statistics'
has '@@ item "Marked"' "a file led by a byte-order mark"
has '@@ item "Included"' "an included file led by a byte-order mark"
lacks "$(grep '^@@ shown alert' out.txt | head -1)" "no alert for byte-order marks"
rm -f bominc.mnu

# Errors: only the first is shown and what came before it stays.
d80=$(printf 'd%.0s' $(seq 80))
while IFS='|' read -r expect lines; do
    IFS=';' read -ra body <<< "$lines"
    mnu "${body[@]}"
    srun '@@ dump menu Statistics'
    if [ -z "$expect" ]; then lacks "$(grep '^@@ shown alert' out.txt | head -1)" "no alert for $lines"; continue; fi
    has "@@ shown alert \"$expect\" \"\" buttons=\"OK\"" "alert for $lines"
    [ "$(grep -c '^@@ shown alert' out.txt)" -eq 1 ] || fail "one alert for $lines: $(grep -c '^@@ shown alert' out.txt)"
done <<EOF
./nexum10.mnu line 3 syntax error|Stats nxStatistics {;"Kept" "summarize";--- x;}; } extra
./nexum10.mnu line 2 unmatched braces|"top" "x";}
./nexum10.mnu line 2 unmatched braces|Stats nxStatistics {;"Kept" "summarize"
./nexum10.mnu line 3 unmatched braces|Stats nxStatistics {;Sub {;#if MACINTOSH {
./nexum10.mnu line 2 unmatched braces|#if WINDOWS {;"skipped" "x"
./nexum10.mnu line 2 syntax error|#if WINDOWS {;"a" "b" "c";}
./nexum10.mnu line 1 addmenu failed|Odd nxNothing {;"a" "b";}
file nosuch.mnu not found|#include nosuch
|#include [nosuch]
./nexum10.mnu line 2 description too long|Stats nxStatistics {;"$d80" "summarize";}
./nexum10.mnu line too long|Stats nxStatistics {;"$(printf 'x%.0s' $(seq 1010))" "summarize";}
EOF
mnu 'Stats nxStatistics {' '"Kept" "summarize"' '--- x' '}' '}'
srun '@@ click modal OK' '@@ dump menu Statistics'
has '@@ item "Kept"' "menus built before an error stay"
mnu 'Stats nxStatistics {' "\"$d80\" \"summarize\"" '}'
srun '@@ click modal OK' '@@ dump menu Statistics'
has "@@ item \"${d80:0:79}\"" "a long description is cut to 79"

# Ten nested includes: the tenth #include is refused.
mnu '#include i1'
for i in $(seq 1 9); do echo "#include i$((i + 1))" > "i$i.mnu"; done
echo 'Stats nxStatistics {' > i10.mnu
srun '@@ dump menu Statistics'
has '@@ shown alert "./i9.mnu line 1 too may #includes" "" buttons="OK"' "nested includes"

# Blocks nested without end (a file of 20,000 menus, each inside the last): the reader stops at
# its limit with one alert, and the program starts.
for i in $(seq 1 20000); do echo 'Stats nxStatistics {'; done > nexum10.mnu
srun '@@ click modal OK' '@@ dump menu Statistics' 'display 6*7'
has '@@ shown alert "./nexum10.mnu line 100 blocks nested too deeply" "" buttons="OK"' "deep nesting"
has '42' "deep nesting leaves the program running"

rm -f nexum10.mnu
srun 'display 1'
has '@@ shown alert "file nexum10.mnu not found" "" buttons="OK"' "no menu file"

# The standard file fills the standard menus.
run '@@ dump menu Statistics' '@@ dump menu Data'
has '@@ item "Summary Statistics"' "standard Statistics menu"
has '@@ item "Describe Data"' "standard Data menu"
lacks '@@ shown alert' "the standard file reads cleanly"

# ---- user menus -----------------------------------------------------------------------------------
mnu '* nothing'
srun 'window menu append submenu "nxUser" "&Tools"' 'window menu append item "Tools" "Do it" "display 42"' \
    '@@ dump menu User>Tools' '@@ shot "menu:User>Tools" tools.ppm' '@@ menu User>Tools>Do it' \
    'window menu append item "nosuch" "x" "display 1"' 'window menu append item "Tools" "x" "y" extra' \
    'window menu append separator "Tools"' 'display "sep rc " _rc' 'window menu refresh' 'display "refresh rc " _rc' \
    'window menu frob' 'window menu clear' '@@ dump menu User' '@@ dump menu User>Data' '@@ dump review'
has '@@ item "Do it"' "User>Tools>Do it"
has '. 42' "the item runs its command silently"
lacks '. display 42' "no echo of the item's command"
lacks '@@ table[3]: display 42' "no Review row for the item's command"
has 'nosuch not found' "unknown parent"
has 'r(111);' "unknown parent code"
has 'extra not allowed' "a fourth word"
has 'sep rc 0' "separator"
has 'refresh rc 0' "refresh"
has 'frob not allowed' "unknown subcommand"
[ "$(sed -n '/^\. window menu clear$/,$p' out.txt | grep -c '^@@ item')" -eq 3 ] || fail "clear leaves three submenus: $(grep '^@@ item' out.txt | tail -4)"
python3 - tools.ppm <<'PY' || fail "picture of User>Tools shows no text"
import sys
data = open(sys.argv[1], "rb").read()
head = data.split(b"\n", 3)
w, h = map(int, head[1].split())
px = head[3]
dark = sum(1 for i in range(0, len(px), 3) if px[i] < 100 and px[i + 1] < 100 and px[i + 2] < 100)
sys.exit(0 if w > 20 and h > 10 and dark > 15 else 1)
PY

# window menu add_recentfiles puts a dataset into File > Open Recent.
srun 'window menu add_recentfiles "/d/a b.dta"' '@@ dump menu File>Open Recent'
has '@@ item "/d/a b.dta"' "add_recentfiles"

# CHECK items start unchecked and set the macro to 0; choosing checks and sets 1.
srun 'global mymac 1' 'window menu append item "nxUser" "Flag" "CHECK mymac"' 'display "[$mymac]"' \
    '@@ dump menu User' '@@ menu User>Flag' '@@ dump menu User' 'display "[$mymac]"'
has '[0]' "CHECK sets 0"
has '@@ item "Flag"' "unchecked at first"
has '@@ item "Flag" checked' "checked after the choice"
has '[1]' "CHECK sets 1"

# In batch mode the menu requests are ignored.
printf 'window menu clear\ndisplay "rc=" _rc\n' > b.do
S_ADO=. timeout 60 "$nx64" -e do b.do > /dev/null 2>&1
grep -qx 'request ignored because of batch mode' b.log || fail "batch mode: $(cat b.log)"
grep -qx 'rc=0' b.log || fail "batch mode code"

# XEQ and DB items.
srun 'window menu append item "nxUser" "Sv" "XEQ saveas"' 'window menu append item "nxUser" "Ab" "XEQ about"' \
    'window menu append item "nxUser" "Db" "DB nosuch"' 'window menu append item "nxUser" "Dm" "DB x, __MESSAGE(hi"' \
    'display 1' '@@ focus review' '@@ menu User>Sv' '@@ choose cancel' '@@ menu User>Ab' '@@ click about OK' \
    '@@ menu User>Db' '@@ click modal OK' '@@ menu User>Dm' 'display "after"'
has '@@ shown panel "Save Review Contents" "" buttons="Save|Cancel"' "XEQ saveas with the Review window key"
has '@@ shown window "About Nexum" "" buttons="OK"' "XEQ about"
has '@@ shown alert "Unable to invoke nosuch dialog (error 601)" "" buttons="OK"' "DB of a missing dialog"
[ "$(grep -c '^@@ shown' out.txt)" -eq 3 ] || fail "DB with an open __MESSAGE( does nothing: $(grep '^@@ shown' out.txt)"
srun 'window menu append item "nxUser" "Ex" "XEQ exit"' '@@ menu User>Ex'
has '. exit' "XEQ exit quits"

# ---- file panels ------------------------------------------------------------------------------------------
srun 'global mymac "old"' 'capture window fopen mymac "Pick" "Data|*.dta"' '@@ choose cancel' \
    'display "rc=" _rc " [$mymac]"' 'capture window fopen mymac "Pick" "Data|*.dta"' "@@ choose $work/x.dta" \
    'display "rc=" _rc " [$mymac]"' 'window fsave mymac "Save it" "Text|*.txt"' "@@ choose $work/y.txt" \
    'display "[$mymac]"' 'window fopen 1bad "T" "x|*.x"' 'window fopen m "T"' 'window fopen m "T" "x|*.x" e f'
has 'rc=601 []' "fopen cancelled"
has "rc=0 [$work/x.dta]" "fopen chosen"
has "[$work/y.txt]" "fsave chosen"
has '@@ shown panel "Save it" "" buttons="Save|Cancel"' "fsave panel"
[ "$(grep -c '^r(198);$' out.txt)" -eq 2 ] || fail "bad name and missing filter: $(grep '^r(' out.txt | tr '\n' ' ')"
has 'f not allowed' "a fifth word"

# ---- Log menu -------------------------------------------------------------------------------------------------
srun '@@ validate logClose:' '@@ action logBegin:' "@@ choose $work/a.log" '@@ validate logResume:' \
    '@@ action logSuspend:' '@@ validate logResume:' '@@ action logResume:' '@@ action logClose:' \
    '@@ action logBegin:' "@@ choose $work/a.log" '@@ action logClose:' '@@ action logAppend:' "@@ choose $work/a.log" \
    '@@ action logClose:'
has '@@ validate logClose: enabled=0 "Close"' "Close without a log"
has '@@ shown panel "Create New Log" "" buttons="Save|Cancel"' "Begin's panel"
has ". log using \"$work/a.log\"" "Begin"
has '@@ validate logResume: enabled=0 "Resume"' "Resume while on"
has '. log off' "Suspend"
has '@@ validate logResume: enabled=1 "Resume"' "Resume while suspended"
has '. log on' "Resume"
has '. log close' "Close"
has ". log using \"$work/a.log\", replace" "Begin over an existing file"
has ". log using \"$work/a.log\", append" "Append"

# ---- File menu ------------------------------------------------------------------------------------------------
echo 'display "in x.do"' > x.do
echo 'display "in x2.do"' > x2.do
mkdir -p dir
srun '@@ action doFile:' "@@ choose $work/x.do $work/x2.do" '@@ action changeWorkingDirectory:' "@@ choose $work/dir" \
    'cd ..' '@@ action filename:' "@@ choose $work/f.txt" '@@ dump command'
[ "$(grep -E '^\. do |^in x' out.txt | tr '\n' '|')" = ". do \"$work/x.do\"|in x.do|. do \"$work/x2.do\"|in x2.do|" ] ||
    fail "Do with two files: $(grep -E '^\. do |^in x' out.txt | tr '\n' '|')"
has ". cd \"$work/dir\"" "Change Working Directory"
[ "$(field text)" = "\\\"$work/f.txt\\\"" ] || fail "Filename inserted '$(field text)'"

# Save over the dataset's own file asks; the suppression box turns the question off.
srun 'set obs 2' 'gen x = 1' 'save t1' 'use t1, clear' 'replace x = 2' '@@ action saveDocument:' '@@ click modal Yes' \
    'replace x = 3' '@@ action saveDocument:' '@@ click modal suppress' '@@ click modal Yes' 'replace x = 4' \
    '@@ action saveDocument:' 'display "done"'
has '@@ shown alert "Overwrite existing file \"t1.dta\"?" "" buttons="Yes|No"' "Save asks"
has '. save "t1.dta", replace' "Save"
[ "$(grep -c '^@@ shown alert "Overwrite' out.txt)" -eq 2 ] || fail "Save asks until suppressed"
[ "$(grep -c '^\. save "t1.dta", replace$' out.txt)" -eq 3 ] || fail "three saves"

# Quit over changed data, Save, then Cancel in the Save Data panel: nothing runs, no Break.
srun 'set obs 1' 'gen y = 1' '@@ action quitNexum:' '@@ click modal Save' '@@ choose cancel' 'display "still"'
has '@@ shown panel "Save Data" "" buttons="Save|Cancel"' "Quit's save panel"
has 'still' "the next command runs"
lacks 'r(1);' "no Break after a cancelled save"
lacks '. exit' "no exit after a cancelled save"

# Save As: entry 1 of the pop-up writes the older release; over an existing file, replace.
srun 'set obs 1' 'gen y = 1' '@@ action saveDocumentAs:' "@@ choose $work/n.dta 1" \
    '@@ action saveDocumentAs:' "@@ choose $work/n.dta 1" '@@ action saveDocumentAs:' "@@ choose $work/m.dta 0" \
    '@@ action saveDocumentAs:' "@@ choose $work/m.dta 0"
has ". save \"$work/n.dta\", oldformat" "Save As older release"
has ". save \"$work/n.dta\", oldformat replace" "Save As older release over a file"
has ". save \"$work/m.dta\"" "Save As"
has ". save \"$work/m.dta\", replace" "Save As over a file"
[ "$(head -c 1 n.dta | od -An -tu1 | tr -d ' ')" = 113 ] || fail "n.dta release $(head -c 1 n.dta | od -An -tu1)"

# ---- Tools and Window menus ------------------------------------------------------------------------------------
srun 'set more on' 'forvalues i = 1/60 {' 'display "line `i'"'"'"' '}' '@@ action handleMore:' \
    '@@ validate showToolbar:' '@@ action showReview:' '@@ action showVariables:' '@@ dump review' '@@ dump variables'
has 'line 60' "More continues the output"
has '@@ validate showToolbar: enabled=1 "Hide Toolbar"' "toolbar item title"
grep -q '^@@ window "Review" visible=1' out.txt || fail "showReview:"
grep -q '^@@ window "Variables" visible=1' out.txt || fail "showVariables:"

# Graph windows are listed in Window > Graph and in the Print submenu; Close All closes them.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' '@@ dump menu Window>Graph' '@@ dump menu File>Print' \
    '@@ validate selectTopGraphAction:' '@@ action closeAllGraphsAction:' '@@ dump menu Window>Graph' \
    '@@ dump menu File>Print' '@@ validate closeAllGraphsAction:'
[ "$(grep -A5 '^@@ item "Bring Graph to Front"$' out.txt | head -5 | tr '\n' '|')" = \
  '@@ item "Bring Graph to Front"|@@ item "" separator|@@ item "Graph"|@@ item "" separator|@@ item "Close All Graphs"|' ] ||
    fail "Window > Graph with a graph: $(grep '^@@ item' out.txt | head -12 | tr '\n' '|')"
[ "$(grep -c '^@@ item "Graph"$' out.txt)" -eq 2 ] || fail "the graph window in Window > Graph and Print"
has '@@ validate selectTopGraphAction: enabled=1 "Bring Graph to Front"' "Bring Graph to Front with a graph"
has '@@ validate closeAllGraphsAction: enabled=0 "Close All Graphs"' "Close All Graphs without graphs"
[ "$(grep -c '^@@ item' out.txt)" -eq 16 ] || fail "menus after Close All: $(grep '^@@ item' out.txt | tail -6 | tr '\n' '|')"

# Every menu and item of the bar has a mnemonic of its own in its menu, with a graph window, a Viewer and a
# Do-file Editor open; a mark written in a menu label stays.
run 'set obs 20' 'gen x = _n' 'gen y = x^2' 'graph7 y x' 'view help summarize' 'doedit' \
    'window menu append item "nxUser" "Ze&bra" "display 1"' 'window menu append item "nxUser" "Zoo" "display 2"' \
    '@@ dump marks'
python3 "$(dirname "$0")/marks.py" out.txt || fail "mnemonics"
has '@@ marks User: &Data|&Graphics|&Statistics|Ze&bra|&Zoo' "a label's own mark"

# Menu key equivalents reach their items from any window.
srun '@@ dump variables' '@@ key Ctrl+4' '@@ dump variables'
[ "$(grep -c "^@@ window \"Variables\" visible=1 key=1" out.txt)" -eq 1 ] || fail "Ctrl+4 makes Variables key: $(grep "^@@ window" out.txt)"
finish
