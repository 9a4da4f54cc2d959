#!/usr/bin/env bash
# nexum-carbon's graph editor through the test driver on the live fixture graph of
# tests/gui/grapheditor (whose programs log each call): starting and stopping, the overlay's
# gestures and keys, the editor's commands and menus, the save question.
# grapheditor_test.sh NEXUM_CARBON
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
cp "$here"/../../tests/gui/grapheditor/*.class "$here"/../../tests/gui/grapheditor/*.ado "$work"/
g='"title:Graph (G1)"'
e='"title:Graph Editor (G1)"'
start=('.G1 = .gedfix.new' '.G1.dirty = 0' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end')
edit=("@@ focus $g" '@@ action ediG')
count() { sed 's/^\. //' out.txt | grep -cxF -- "$1"; }
hasf() { [ "$(count "$1")" -gt 0 ] || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -60; }; }

# An as-is graph is not live: the alert, no editor.
run 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' '_asis save new, replace' 'window manage close graph' \
    '_asis use new' '@@ focus "title:Graph"' '@@ action ediG' '@@ dump "title:Graph"' 'display "end"'
has '@@ shown alert "This is not a \"live\" graph and therefore cannot be edited." "" buttons="OK"' "the live alert"
grep -q '^@@ overlay:' out.txt && fail "an overlay on an as-is graph"
grep -q '^@@ 15: checked' out.txt && fail "button 15 stays off"

# Starting: the title, OpenEditor, the overlay, bars 2 and 3 with buttons 20-24, button 10 off;
# a second start changes nothing; the older build reports a subcommand's failure and goes on.
run "${start[@]}" "${edit[@]}" "@@ dump $e" '_gedi starteditor' 'capture noisily _gedi dragable 4' \
    'display "rc `=_rc'"'"'"' '_gedi debug 3' "@@ focus $e" '@@ action edmM' '@@ dump menu Graph Editor' 'display "end"'
hasf 'fix OpenEditor' "the editor opened on the object"
for c in overlay 2 3 20 24 drawer; do grep -q "^@@ $c: " out.txt || fail "control $c while editing"; done
grep -q '^@@ 10: disabled' out.txt || fail "button 10 off while editing"
[ "$(count 'fix OpenEditor')" = 1 ] || fail "a second start"
grep -q 'r([0-9]*) !! syntax error' out.txt || fail "the subcommand's failure reported"
has 'rc 0' "_gedi returns 0"
hasf 'fix ModeChange 6' "Add Marker sets mode 6"
grep -q '^@@ item "Add Marker" checked' out.txt || fail "Add Marker checked"
[ "$(grep -c '^@@ item .* checked' out.txt)" = 1 ] || fail "one mode checked: $(grep '^@@ item' out.txt)"

# Gestures: a click without movement on the selection, then a drag past 7 pixels.
run "${start[@]}" "${edit[@]}" 'global GEDRAG 1' "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay move 120 100" "@@ mouse $e overlay release 120 100" 'display "end"'
grep -q '^\(\. \)\?fix LeftClick 100 100 [0-9]* [0-9]*' out.txt || fail "the click"
grep -q '^\(\. \)\?fix ButtonUp 100 100 ' out.txt || fail "the button-up at the click"
grep -q '^\(\. \)\?fix ButtonUp 120 100 ' out.txt || fail "the button-up at the drop point"

# Undo titles the Edit item; stopping an edited graph asks, Cancel keeps the editor.
run "${start[@]}" "${edit[@]}" '_gedi undo 1 Move' '@@ dump menu Edit' '_gedi undo 0 ""' '@@ dump menu Edit' \
    '.G1.dirty = 1' "@@ focus $e" '@@ action ediG' '@@ click modal Cancel' "@@ dump $e" \
    "@@ focus $e" '@@ action ediG' "@@ click modal \"Don't Save\"" "@@ dump $g" 'display "end"'
has '@@ item "Undo Move"' "Undo with a text"
has '@@ item "Undo" disabled' "Undo without one"
grep -q '^@@ shown alert "The graph \\"G1\\" has been changed but not saved.' out.txt || fail "the save question"
grep -q '^@@ window "Graph Editor (G1)"' out.txt || fail "Cancel keeps the editor"
grep -q '^@@ window "Graph (G1)"' out.txt || fail "Don't Save stops it"
finish
