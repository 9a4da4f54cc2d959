#!/usr/bin/env bash
# nexum64 as an application: the windows at start-up, quitting through exit, files handed over
# by a second start, the title and Open Recent, the toolbar, playsnd and the About box.
source "$(dirname "$0")/lib.sh"

# Start-up leaves the Command window key; the toolbar shows its buttons and the folder.
run '@@ dump command' '@@ dump toolbar' '@@ shot toolbar tb.ppm'
grep -q '^@@ window "Command" visible=1 key=1 ' out.txt || fail "Command window key: $(grep '^@@ window' out.txt)"
for tag in 1 2 3 4 5 6 7 8 9 10 11 12; do grep -q "^@@ $tag: " out.txt || fail "toolbar button $tag"; done
[ "$(field pathField)" = "$work/" ] || fail "status line: $(field pathField)"
python3 - tb.ppm <<'PY' || fail "picture of the toolbar"
import sys
data = open(sys.argv[1], "rb").read()
head = data.split(b"\n", 3)
w, h = map(int, head[1].split())
px = head[3]
bg = px[0:3]
# Twelve icons: each 35-point cell of the button row holds pixels other than the background.
cells = 0
for tag in range(12):
    x0 = 6 + tag * 35
    if any(px[(y * w + x) * 3:(y * w + x) * 3 + 3] != bg for y in range(6, 30) for x in range(x0 + 4, x0 + 28)):
        cells += 1
sys.exit(0 if cells == 12 else 1)
PY

# Quit with unchanged data submits exit; with changed data it asks. Cancel leaves the Break
# flags clear; Don't Save submits exit, clear.
run '@@ action quitNexum:'
has '. exit' "quit"
[ "$rc" -eq 0 ] || fail "quit: exit status $rc"
run 'set obs 1' 'gen y = 1' '@@ action quitNexum:' '@@ click modal "Cancel"' 'display 1' \
    '@@ action quitNexum:' '@@ click modal "Don'"'"'t Save"'
has '@@ shown alert "Do you want to save the changes you made to your data?" "Your changes will be lost if you don’t save them." buttons="Save|Cancel|Don'"'"'t Save"' "quit question"
has '1' "display after a cancelled quit"
lacks 'r(1);' "a cancelled quit leaves the Break flags clear"
has '. exit, clear' "Don't Save"
run 'lumo' '@@ action quitNexum:'
[ "$(grep -xF -e ': end' -e '. exit' out.txt | tr '\n' '|')" = ': end|. exit|' ] || fail "quit inside lumo: $(tail -5 out.txt)"

# Title and Open Recent: the saved file names the Results window and heads the menu; clear
# empties the title; a save inside a do-file shows in the title but joins no menu.
printf 'save t2, replace\n' > sv.do
run 'set obs 1' 'gen y = 1' 'save t1' '@@ dump results' '@@ dump menu File>Open Recent' \
    '@@ validate saveDocument:' 'do sv.do' '@@ dump results' '@@ dump menu File>Open Recent' \
    'use t1, clear' 'use t1, clear' '@@ dump menu File>Open Recent' 'clear' '@@ dump results' \
    '@@ action openRecentFilesAction: 0' 'exit, clear'
[ "$(grep -c "^@@ window \"Results - $work/t1.dta\"" out.txt)" -eq 1 ] || fail "title after save: $(grep '^@@ window' out.txt)"
[ "$(grep -c "^@@ window \"Results - $work/t2.dta\"" out.txt)" -eq 1 ] || fail "title after a do-file's save"
has '@@ window "Results" visible=1 key=0 frame=0,113,600,427' "title after clear" 
[ "$(grep -c "^@@ item \"$work/t1.dta\"$" out.txt)" -eq 3 ] || fail "Open Recent lists t1.dta"
lacks "@@ item \"$work/t2.dta\"" "a do-file's save"
[ "$(grep -A2 "^@@ item \"$work/t1.dta\"$" out.txt | head -3 | tail -2 | tr '\n' '|')" = '@@ item "" separator|@@ item "Clear Menu"|' ] || fail "menu layout"
has '@@ validate saveDocument: enabled=0 "Save..."' "Save after save"
has ". use \"$work/t1.dta\"" "Open Recent entry"
prefs=$(find "$XDG_CONFIG_HOME" -name 'Default Preferences')
grep -qxF "Recent_Files 0 \"$work/t1.dta\"" "$prefs" || fail "Recent_Files at exit: $(grep Recent "$prefs")"
grep -qx 'Toolbar status 1' "$prefs" || fail "Toolbar status at exit"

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

# The entries come back at the next start while their files exist.
run '@@ dump menu File>Open Recent'
has "@@ item \"$work/t1.dta\"" "entry after a restart"
rm t1.dta
run '@@ dump menu File>Open Recent'
lacks "@@ item \"$work/t1.dta\"" "a deleted file"

# A second start with a file hands it to the running copy, which asks about changed data first.
run 'set obs 2' 'gen z = 1' 'save x' 'clear' 'gen w = 1'
( sleep 1; cd /; "$nx64" "$work/x.dta" > "$work/second.txt" 2>&1; echo "rc=$?" >> "$work/second.txt" ) &
run 'set obs 2' 'gen w = 1' '@@ wait 3000' '@@ click modal "Don'"'"'t Save"' 'describe, short'
wait
grep -qx 'rc=0' second.txt || fail "second start: $(cat second.txt)"
has ". use \"$work/x.dta\", clear" "handed-over file"
has "Contains data from $work/x.dta" "handed-over file used"

# The status row: hidden, the window's content is 34 points high with its top kept; shown again,
# 55 (the frame adds the window manager's title bar and borders to both).
run '@@ dump toolbar' '@@ click toolbar disclosure' '@@ dump toolbar' '@@ click toolbar disclosure' '@@ dump toolbar' 'exit'
tops=$(sed -n 's/^@@ window "Toolbar" .* frame=[0-9-]*,\([0-9-]*\),[0-9]*,\([0-9]*\)$/\1 \2/p' out.txt | awk '{print $1+$2 ":" $2}' | tr '\n' ' ')
set -- $tops
[ $((${1#*:} - ${2#*:})) = 21 ] && [ "${1#*:}" = "${3#*:}" ] || fail "status row heights: $tops"
[ "${1%:*}" = "${2%:*}" ] && [ "${1%:*}" = "${3%:*}" ] || fail "status row keeps the top edge: $tops"

# cd shows the new folder at the next prompt.
mkdir -p sub
run 'cd sub' '@@ dump toolbar'
[ "$(field pathField)" = "$work/sub/" ] || fail "status line after cd: $(field pathField)"

# playsnd: r(691) without a player; a player on PATH gets the sound file.
run 'playsnd'
has 'r(691);' "playsnd without aplay"
mkdir -p bin
printf '#!/bin/sh\necho "$@" > "%s/aplay.args"\n' "$work" > bin/aplay
chmod +x bin/aplay
PATH=$work/bin:$PATH run 'playsnd' 'sleep 200' 'display "rc " _rc'
has 'rc 0' "playsnd with aplay"
grep -q -- '-q .*/sounds/done.wav$' aplay.args 2>/dev/null || fail "aplay's arguments: $(cat aplay.args 2>/dev/null)"

# The start-up update question of a fresh configuration: its choices, the check box and OK
# each in a box of its own, none covering another; choosing "next time" asks no site.
printf '@@ dump modal\n@@ click modal "Check next time Nexum is launched"\n@@ click modal "OK"\nexit, clear\n' > in.txt
timeout 60 "$nx64" < in.txt > out.txt 2> err.txt
has '@@ shown alert "It has been at least 7 days since you last checked for updates." "Would you like to check now?" buttons="OK"' "update question"
python3 - out.txt <<'PY' || fail "update question's controls overlap: $(grep '^@@ [0-9a-zA-Z]*: .*bounds=' out.txt)"
import re, sys
boxes = [tuple(map(int, m.groups())) for m in
         re.finditer(r'^@@ \w+: .*bounds=(-?\d+),(-?\d+),(-?\d+),(-?\d+)$', open(sys.argv[1]).read(), re.M)]
def meet(a, b): return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
sys.exit(0 if len(boxes) == 6 and not any(meet(a, b) for i, a in enumerate(boxes) for b in boxes[i + 1:]) else 1)
PY
! grep -q '^Checking .* for update' out.txt || fail "next time asks no site: $(grep '^Checking' out.txt)"

# The About box: three version lines, OK closes it; an argument is refused.
run 'about_dlg' '@@ dump modal' '@@ click modal "OK"' 'about_dlg x'
has '@@ shown window "About Nexum" "" buttons="OK"' "About box"
grep -q '^@@ version: "Nexum [0-9.]*\\n.*\\nQt [0-9.]*"' out.txt || fail "About lines: $(grep '^@@ version' out.txt)"
has '@@ answered "OK"' "About OK"
has 'r(198);' "about_dlg x"
printf 'about_dlg\ndisplay "rc " _rc\n' > ab.do
timeout 60 "$nx64" -q -e do ab.do > out.txt 2>&1
grep -qx 'request ignored because of batch mode' ab.log || fail "about_dlg in batch mode: $(cat ab.log)"
grep -qx 'rc 0' ab.log || fail "about_dlg in batch mode: r(0)"
finish
